#pragma once
// A hover menu that ends with the most recently used files of one kind (at most four, newest first)
// under the label LAST_OPENED, kept in the numbered preference keys prefix1..prefix4. A click on a
// file closes the menu and queues one wxEVT_COMMAND_BUTTON_CLICKED on the parent with the menu's own
// window id and the full path as the event's string. The optional clear button empties the list.
//
// Owners: construct, add their own items, loadFromPreferences(), attachToAnchor(); then addFile()
// after opening or saving a file of the kind. Before the menu is made, addToPreferences() puts a file
// first in the stored list that it then shows.
#include "widgets/dialogs/LvMenuPopup.h"
#include "widgets/dialogs/RecentFilesList.h"

class LvLastFilesMenuPopup : public LvMenuPopup {
public:
    static constexpr int kFileItemId = 148;
    static constexpr int kListLabelId = 149;
    static constexpr int kClearItemId = 150;
    static constexpr int kClearSeparatorId = 151;
    static constexpr int kListSeparatorId = 152;

    // The most files a list keeps.
    static constexpr int kLimit = 4;

    LvLastFilesMenuPopup(wxWindow* parent, int windowId, const wxString& keyPrefix, bool hasClearButton);
    ~LvLastFilesMenuPopup() override;

    // Puts the path first in the stored list of the prefix, without a menu.
    static void addToPreferences(const wxString& keyPrefix, const wxString& path);

    void loadFromPreferences();
    void addFile(const wxString& path);
    void replaceFirstFile(const wxString& path);
    void clear();
    // Writes keys 1..n and removes the keys above n, so nothing stale comes back after a restart.
    void saveToPreferences();
    void addListHeader();
    void removeListItems();

    const std::vector<wxString>& getFiles() const { return list_.files(); }

private:
    void rebuildFileItems();
    void onFileClicked(wxCommandEvent& event);
    void onClearClicked(wxCommandEvent& event);

    RecentFilesList list_;
    bool hasClearButton_;
};
