#pragma once
// A plain list of strings with an update bracket: while an update is open,
// OnChange is held back and fires once when the outermost EndUpdate closes
// a bracket in which the list changed.
#include <functional>
#include <string>
#include <vector>

class TStrings {
public:
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    void Clear();
    void Add(std::string s);
    int Count() const { return static_cast<int>(FItems.size()); }
    const std::string& operator[](int index) const { return FItems.at(static_cast<size_t>(index)); }
    const std::vector<std::string>& Items() const { return FItems; }

    std::function<void(TStrings&)> OnChange;

private:
    void Changed();
    std::vector<std::string> FItems;
    int FUpdateCount = 0;
    bool FChangedInUpdate = false;
};
