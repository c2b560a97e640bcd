#pragma once
// The answers of modal dialogs; closing a dialog by its window frame answers
// mrCancel.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrIgnore = 5;
