/*
 * Mirrors a recent-files list kept in the preference store as the last rows of a hover menu. list_
 * holds the paths. Each change to it removes the menu's recent-file rows, re-adds them in list
 * order, writes the list back and lays the menu out again. A click on a file row is matched to its
 * path by the row's position among the file rows, and is passed on to the parent as a queued
 * command event.
 */
#include "widgets/dialogs/LvLastFilesMenuPopup.h"

#include "core/CommonUtil.h"
#include "core/AppFonts.h"
#include "widgets/dialogs/DialogStores.h"
#include "widgets/dialogs/DialogUtil.h"

namespace {
// Hands the list a reader over the preferences; store() below hands it a writer and a key remover.
void loadStored(RecentFilesList& list)
{
    list.load([](const wxString& key) { return DialogStores::pref(key); });
}

void store(const RecentFilesList& list)
{
    list.save([](const wxString& key, const wxString& value) { DialogStores::setPref(key, value); },
              [](const wxString& key) { DialogStores::removePref(key); });
}
}  // namespace

LvLastFilesMenuPopup::LvLastFilesMenuPopup(wxWindow* parent, int windowId, const wxString& keyPrefix,
                                           bool hasClearButton)
    : LvMenuPopup(parent), list_(keyPrefix, kLimit), hasClearButton_(hasClearButton)
{
    SetId(windowId);
    Bind(wxEVT_COMMAND_BUTTON_CLICKED, &LvLastFilesMenuPopup::onFileClicked, this, kFileItemId);
    if (hasClearButton_)
        Bind(wxEVT_COMMAND_BUTTON_CLICKED, &LvLastFilesMenuPopup::onClearClicked, this, kClearItemId);
}

LvLastFilesMenuPopup::~LvLastFilesMenuPopup() = default;

void LvLastFilesMenuPopup::loadFromPreferences()
{
    // Old rows go first, so reloading never adds the file rows a second time; the header appears
    // only when there is at least one file.
    removeListItems();
    loadStored(list_);
    if (!list_.empty()) {
        addListHeader();
        for (const wxString& path : list_.files())
            addItem(CommonUtil::shortenPath(path), kFileItemId, path);
    }
}

void LvLastFilesMenuPopup::rebuildFileItems()
{
    // Reached only from addFile() and a successful replaceFirstFile(), so the header is always
    // added.
    removeListItems();
    addListHeader();
    for (const wxString& path : list_.files())
        addItem(CommonUtil::shortenPath(path), kFileItemId, path);
}

void LvLastFilesMenuPopup::addFile(const wxString& path)
{
    list_.add(path);
    rebuildFileItems();
    saveToPreferences();
    Layout();
    Refresh();
}

void LvLastFilesMenuPopup::replaceFirstFile(const wxString& path)
{
    // False means the list did not change, so nothing is rebuilt or written.
    if (!list_.replaceFirst(path))
        return;
    rebuildFileItems();
    saveToPreferences();
    Layout();
    Refresh();
}

void LvLastFilesMenuPopup::clear()
{
    if (list_.empty())
        return;
    // Removes each numbered key up to the limit directly (key(1)..key(4) with kLimit 4), not only
    // those of the current entries.
    for (int i = 1; i <= list_.limit(); ++i)
        DialogStores::removePref(list_.key(i));
    list_.clear();
    removeListItems();
    Layout();
    Refresh();
}

void LvLastFilesMenuPopup::saveToPreferences()
{
    store(list_);
}

void LvLastFilesMenuPopup::addToPreferences(const wxString& keyPrefix, const wxString& path)
{
    // Works on a fresh list from the store, so a menu that already exists keeps showing its own
    // list_ until its next loadFromPreferences().
    RecentFilesList list(keyPrefix, kLimit);
    loadStored(list);
    list.add(path);
    store(list);
}

void LvLastFilesMenuPopup::addListHeader()
{
    // The order matters: the clear rows and the label come first, so the file rows added after
    // them end the menu.
    if (hasClearButton_) {
        addSeparator(kClearSeparatorId);
        addItem(DialogStores::tr("LAST_OPENED_CLEAR"), kClearItemId, wxString());
    }
    addSeparator(kListSeparatorId);
    addLabel(DialogStores::tr("LAST_OPENED"), kListLabelId, AppFonts::controlBoldFont);
}

void LvLastFilesMenuPopup::removeListItems()
{
    if (hasClearButton_) {
        removeItem(kClearSeparatorId);
        removeItem(kClearItemId);
    }
    removeItem(kListSeparatorId);
    // removeItem() drops every item with the id, so this one call removes all file rows.
    removeItem(kFileItemId);
    removeItem(kListLabelId);
}

void LvLastFilesMenuPopup::onFileClicked(wxCommandEvent& event)
{
    auto* clicked = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (!clicked) {
        event.Skip();
        return;
    }
    // k counts the file rows in menu order, which is the order of list_.files() because both add
    // paths in that order. For example, a click on the third file row gives k 2, and so the third
    // path.
    size_t k = 0;
    for (wxWindow* item : getItems()) {
        if (item->GetId() != kFileItemId)
            continue;
        // The event object may be a child inside the row, so the row only has to contain it.
        if (DialogUtil::isAncestorOf(item, clicked)) {
            if (k >= list_.files().size())
                break;
            // The menu is ended before the event is queued, so the parent handles the choice after
            // this handler returns and the menu has closed.
            endModal();
            wxCommandEvent chosen(wxEVT_COMMAND_BUTTON_CLICKED, GetId());
            chosen.SetString(list_.files()[k]);
            if (wxWindow* parent = GetParent())
                parent->GetEventHandler()->AddPendingEvent(chosen);
            return;
        }
        ++k;
    }
    // A click on no file row goes on to the other handlers.
    event.Skip();
}

void LvLastFilesMenuPopup::onClearClicked(wxCommandEvent& event)
{
    clear();
    // Skipped so the click still reaches the menu's generic item handling and the parent.
    event.Skip();
}
