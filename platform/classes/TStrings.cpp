/*
 * Clear and Add report through Changed, which calls OnChange at once or, inside a bracket, leaves
 * a mark for EndUpdate.
 */
#include "TStrings.h"

void TStrings::BeginUpdate()
{
    ++FUpdateCount;
}

void TStrings::EndUpdate()
{
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0 && FChangedInUpdate) {
        // Reset before the callback, so a bracket opened inside OnChange starts unmarked.
        FChangedInUpdate = false;
        if (OnChange)
            OnChange(*this);
    }
}

void TStrings::Clear()
{
    if (FItems.empty())
        return;
    FItems.clear();
    Changed();
}

void TStrings::Add(std::string s)
{
    FItems.push_back(std::move(s));
    Changed();
}

void TStrings::Changed()
{
    if (FUpdateCount > 0)
        FChangedInUpdate = true;
    else if (OnChange)
        OnChange(*this);
}
