#pragma once
// Shared by the file tests: writing a file with its mode, the names in a
// folder, and a call made in a child process as the unprivileged user "nobody".
#include <functional>
#include <optional>
#include <set>
#include <string>

void PutFile(const std::string& path, const std::string& bytes, int mode = 0644);
std::set<std::string> Names(const std::string& folder); // without "." and ".."

// Why calls as "nobody" cannot be made here, or nullopt when they can.
std::optional<std::string> NobodyUnavailable();
// Runs the call in a child process that has dropped to "nobody" and answers
// the text that the call answered.
std::string AsNobody(const std::function<std::string()>& call);
// The call's exception message, or "done".
std::string Outcome(const std::function<void()>& call);
