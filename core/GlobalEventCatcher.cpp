/*
 * Keeps one list of catchers per event type in a registry that is created on first use.
 * connectGlobal and disconnectGlobal edit these lists and bump a version counter. dispatchGlobal
 * reads that counter to notice changes that catchers make while it is calling them. Each
 * registration gets a rising sequence number, so the walk can tell entries added during it from
 * those that were there before. A catcher's destructor removes all of its registrations.
 */
#include "core/GlobalEventCatcher.h"

#include <wx/window.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace {

struct Entry {
    GlobalEventCatcher* catcher;
    std::uint64_t seq;  // registration order, to tell registrations made during a walk
    bool front;
};

struct Registry {
    std::map<wxEventType, std::vector<Entry>> lists;
    std::uint64_t nextSeq = 1;
    std::uint64_t version = 0;  // bumped by every change of any list
};

Registry& registry()
{
    static Registry* r = new Registry;  // outlives every static catcher
    return *r;
}

// The inner window itself counts as contained.
bool containsWindow(wxWindow* outer, wxWindow* inner)
{
    for (wxWindow* w = inner; w; w = w->GetParent())
        if (w == outer)
            return true;
    return false;
}

bool stillRegistered(const std::vector<Entry>& list, const Entry& e)
{
    // Compares sequence numbers, not catcher pointers, so a catcher that removed itself and then
    // registered again is not mistaken for its old entry.
    return std::any_of(list.begin(), list.end(), [&](const Entry& x) { return x.seq == e.seq; });
}

}  // namespace

GlobalEventCatcher::~GlobalEventCatcher()
{
    // Removing the catcher here keeps a dispatch from calling an object that has been destroyed.
    disconnectAll(this);
}

void GlobalEventCatcher::connectGlobal(GlobalEventCatcher* catcher, wxEventType type, bool first)
{
    if (!catcher)
        return;
    Registry& r = registry();
    auto& list = r.lists[type];
    // A duplicate returns before the version bump, so an ongoing dispatch sees no change.
    if (std::any_of(list.begin(), list.end(), [&](const Entry& e) { return e.catcher == catcher; }))
        return;
    const Entry e{catcher, r.nextSeq++, first};
    if (first)
        list.insert(list.begin(), e);
    else
        list.push_back(e);
    ++r.version;
}

void GlobalEventCatcher::disconnectGlobal(GlobalEventCatcher* catcher, wxEventType type)
{
    Registry& r = registry();
    const auto it = r.lists.find(type);
    if (it == r.lists.end())
        return;
    auto& list = it->second;
    const auto pos = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.catcher == catcher; });
    if (pos == list.end())
        return;
    list.erase(pos);
    // An emptied type is dropped from the map, so dispatch returns true for it at once.
    if (list.empty())
        r.lists.erase(it);
    ++r.version;
}

void GlobalEventCatcher::disconnectAll(GlobalEventCatcher* catcher)
{
    Registry& r = registry();
    std::vector<wxEventType> types;
    // The types are collected first because disconnectGlobal may erase map entries, which would
    // invalidate an iteration over the map.
    for (const auto& entry : r.lists)
        types.push_back(entry.first);
    for (wxEventType type : types)
        disconnectGlobal(catcher, type);
}

bool GlobalEventCatcher::dispatchGlobal(wxEvent& event, wxWindow* confiningWindow)
{
    Registry& r = registry();
    const wxEventType type = event.GetEventType();
    auto it = r.lists.find(type);
    // With no catchers for the type the event passes (true), even when a confining window is
    // given.
    if (it == r.lists.end() || it->second.empty())
        return true;

    if (confiningWindow) {
        wxWindow* target = wxDynamicCast(event.GetEventObject(), wxWindow);
        // An event object that is not a window is not confined.
        if (target && !containsWindow(confiningWindow, target))
            return false;
    }

    // Walk a copy of the list; the live list is consulted only when something changed meanwhile.
    const std::uint64_t startSeq = r.nextSeq;
    const std::vector<Entry> snapshot = it->second;
    // Catchers already called, by identity: one that removes and adds itself again during its call
    // gets a new registration but is not called a second time.
    std::vector<const GlobalEventCatcher*> called;
    std::uint64_t seenVersion = r.version;
    auto liveList = [&]() -> const std::vector<Entry>* {
        const auto live = r.lists.find(type);
        return live == r.lists.end() ? nullptr : &live->second;
    };
    for (const Entry& e : snapshot) {
        // The live list is searched only after some registration changed, so a walk with no
        // changes does no lookups.
        if (r.version != seenVersion) {
            const std::vector<Entry>* live = liveList();
            if (!live || !stillRegistered(*live, e))
                continue;  // removed before its turn
        }
        called.push_back(e.catcher);
        if (!e.catcher->onGlobalEvent(event))
            return false;
    }
    // Catchers appended during the walk get the event too, in their order.
    while (r.version != seenVersion) {
        seenVersion = r.version;
        const std::vector<Entry>* live = liveList();
        if (!live)
            break;
        const std::vector<Entry> current = *live;
        for (const Entry& e : current) {
            // Only new appended entries are eligible. For example, with startSeq 7, an entry
            // appended with sequence 7 during the walk is called here. A front entry is skipped,
            // and so is any catcher already called.
            if (e.seq < startSeq || e.front || std::find(called.begin(), called.end(), e.catcher) != called.end())
                continue;
            if (r.version != seenVersion) {
                const std::vector<Entry>* again = liveList();
                if (!again || !stillRegistered(*again, e))
                    continue;
            }
            called.push_back(e.catcher);
            if (!e.catcher->onGlobalEvent(event))
                return false;
        }
    }
    return true;
}

int GlobalEventCatcher::registrationCount()
{
    int n = 0;
    for (const auto& entry : registry().lists)
        n += static_cast<int>(entry.second.size());
    return n;
}
