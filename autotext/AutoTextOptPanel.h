#pragma once
// The list of autotext entries beside the editor: one AutoTextCtrl per entry in a scrolling list that
// always ends with the placeholder row (typing into it makes a new entry), a delete pop-up beside the
// row under the pointer, and a menu with import, export and the recent autotext files (a window of its
// own, made when the pointer first comes onto its button or a file is first imported or exported).
//
// The page keeps no entry data of its own: entry n's text is AUTOTEXT_n in prefsStore, its mnemonic
// is held by the AutoTextRegistry; the rows carry the numbers 0 .. count-1 without a gap.
//
// Rows are built as they are needed: an entry that has never been in view holds a blank of a row's
// height in the list, and gets its row when it scrolls into view (with one row beyond each edge, so
// that Tab reaches the next entry), or when it is the first or the last entry. A list of thousands of
// entries so loads at once; a row once built stays.
//
// Imports read and check the whole file before anything is replaced and ask before a non-empty list
// is replaced; a refused or failed import changes nothing and is reported. Exports are written
// through a temporary file; a failed export is reported.
#include <deque>
#include <vector>

#include <wx/panel.h>

#include "core/GlobalEventCatcher.h"
#include "widgets/KeyNavable.h"

class AutoTextCtrl;
class BitmapButton;
class DummyAutoTextCtrl;
class LvLastFilesMenuPopup;
class ScrollPanel;
class ToolPopup;
namespace SubstitutionFile {
struct Entry;
struct ReadResult;
}

class AutoTextOptPanel : public wxPanel, public GlobalEventCatcher, public KeyNavable {
public:
    enum {
        ID_SCROLLBAR = 100,
        ID_DELETE = 101,
        ID_TOOLPOPUP = 102,
        ID_MENU_BUTTON = 116,
        ID_IMPORT = 119,
        ID_EXPORT = 120,
        ID_RECENT_MENU = 196,
    };
    static constexpr const char* kSubstitutionExtension = "lvSubstitutions";
    static constexpr const char* kDefaultPresets = "Rozorazar.lvSubstitutions";
    static constexpr const char* kDefaultPresetsGerman = "Halbrook-Venn.lvSubstitutions";

    // The list shows at least this many whole rows: the page's minimum height is the title's, the
    // gap below it and these rows'.
    static constexpr int kWholeRowsShown = 3;

    AutoTextOptPanel(wxWindow* parent, wxWindowID id);
    ~AutoTextOptPanel() override;

    // The least height that shows the title and kWholeRowsShown whole rows, whatever minimum the page
    // has been given since (a divider dragged).
    int shortestHeight() const;

    // Adds a row for every entry AUTOTEXT_0, 1, ... up to the first missing one.
    void loadEntries();
    // True when the list holds no entry row besides the placeholder.
    bool isEmpty() const;
    void clearEntries();
    // Appends entry index with its row built.
    AutoTextCtrl* addRow(int index, bool relayout, int scrollMode);
    // The row of entry index, built now if it was not yet; null for an index out of the list.
    AutoTextCtrl* rowFor(int index);
    // Builds the rows of the entries in view (and one beyond each edge) and of the first and last entry.
    void buildVisibleRows();
    void removeEntry(int index);
    void recolourRows();
    void relayoutRows(int scrollMode);

    // Import by extension ("pre" or "lvsubstitutions", any case); false when nothing was imported
    // (unknown extension, a file that fails the checks, or the user keeps the current list).
    bool importFile(const wxString& path);
    bool importSubstitutions(const wxString& path);
    bool importPresets(const wxString& path);
    // Writes all entries as a substitution file to exactly this path; false (and reported) on failure.
    bool exportSubstitutions(const wxString& path);
    // When the list is empty, imports the shipped default file of the interface language from the
    // presets folder; failures go to the log only.
    bool importDefaults();

    // What the menu does with a path chosen in its file dialogs (the dialogs themselves are thin).
    bool importChosenFile(const wxString& path);
    // Appends the substitution extension when the name does not end in it exactly, asks before an
    // existing file is replaced, exports, and puts a written file first in the recent list.
    bool exportChosenFile(wxString path);
    static wxString withSubstitutionExtension(const wxString& path);

    void onMenu(wxCommandEvent& event);
    virtual void onRecentFile(wxCommandEvent& event);
    void onRowHover(wxMouseEvent& event);
    bool onGlobalEvent(wxEvent& event) override;

    // For tests and the main window. One slot per entry, in order; a slot is null until its row is built.
    const std::vector<AutoTextCtrl*>& entryRows() const { return rows_; }
    size_t builtRowCount() const;
    DummyAutoTextCtrl* getPlaceholder() const { return placeholderRow_; }
    ToolPopup* getToolPopup() const { return toolPopup_; }
    AutoTextCtrl* getHoveredRow() const { return hoveredRow_; }
    ScrollPanel* getScrollPanel() const { return scrollPanel_; }
    // The menu is made when first needed: the pointer on its button, an import or export.
    LvLastFilesMenuPopup* getRecentMenu();
    bool hasRecentMenu() const { return recentMenu_ != nullptr; }
    BitmapButton* getMenuButton() const { return menuButton_; }
    size_t spareRowCount() const { return spareRows_.size(); }

private:
    enum class Source { User, Defaults };
    bool importEntries(const SubstitutionFile::ReadResult& read, Source source);
    void reportReadFailure(const SubstitutionFile::ReadResult& read, const wxString& path, Source source);
    void finishBulkLayout();
    void addSlot();
    AutoTextCtrl* takeRow(int index);
    int rowHeight();
    void showToolPopup(AutoTextCtrl* row);
    void hideToolPopup();
    bool rowWhollyVisible(AutoTextCtrl* row) const;
    void onNewRow(wxCommandEvent& event);
    void onImportCommand();
    void onExportCommand();
    void onMenuButtonEnter(wxMouseEvent& event);

    std::vector<AutoTextCtrl*> rows_;
    std::deque<AutoTextCtrl*> spareRows_;
    int rowHeight_ = 0;
    ScrollPanel* scrollPanel_ = nullptr;
    ToolPopup* toolPopup_ = nullptr;
    AutoTextCtrl* hoveredRow_ = nullptr;
    DummyAutoTextCtrl* placeholderRow_ = nullptr;
    BitmapButton* menuButton_ = nullptr;
    LvLastFilesMenuPopup* recentMenu_ = nullptr;
};
