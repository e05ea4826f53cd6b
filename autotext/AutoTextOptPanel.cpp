/*
 * Runs the autotext options page: a title with a menu button, a scrolling list of AutoTextCtrl
 * rows over numbered preference keys, and a placeholder row at the end that turns typed input into
 * a new entry. The content sizer holds one item per entry, then the placeholder. rows_ mirrors
 * those items and holds nullptr for an entry that is still a blank spacer; buildVisibleRows()
 * swaps in a real row when it comes into view. Removed or cleared rows are deactivated and kept in
 * spareRows_ for takeRow() to reuse. Import replaces all entries from a file and export writes the
 * stored texts with their mnemonics. Hovering a row shows a pop-up whose delete button removes
 * that entry.
 */
#include "autotext/AutoTextOptPanel.h"

#include <algorithm>
#include <functional>
#include <memory>

#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "autotext/AutoTextCtrl.h"
#include "autotext/AutoTextRegistry.h"
#include "autotext/AutoTextTexts.h"
#include "autotext/SubstitutionFile.h"
#include "core/AppFonts.h"
#include "core/AppPaths.h"
#include "core/CommonUtil.h"
#include "core/CursorManager.h"
#include "core/GuiUtil.h"
#include "core/PreferenceKeys.h"
#include "core/SafeFile.h"
#include "core/SharedConstants.h"
#include "core/Stores.h"
#include "core/UserMessages.h"
#include "widgets/BitmapButton.h"
#include "widgets/LvLabel.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/ScrollBar.h"
#include "widgets/ScrollPanel.h"
#include "widgets/dialogs/LvLastFilesMenuPopup.h"
#include "widgets/dialogs/ToolPopup.h"

namespace {

// Room to the right of the title and the list. The delete pop-up is placed in it, beside its row.
constexpr int kPopupMargin = 21;

// Returns a new heap bitmap that the caller takes over. It is filled with ground, drawn on by
// draw, and masked so that every pixel in MASK_COLOUR is transparent.
wxBitmap* drawn(int width, int height, const wxColour& ground, const std::function<void(wxDC&)>& draw)
{
    auto* bitmap = new wxBitmap(width, height, 24);
    wxMemoryDC dc(*bitmap);
    dc.SetBackground(wxBrush(ground));
    dc.Clear();
    draw(dc);
    // The bitmap is released from the DC before the mask is built from its pixels.
    dc.SelectObject(wxNullBitmap);
    bitmap->SetMask(new wxMask(*bitmap, MASK_COLOUR));
    return bitmap;
}

// 28 x 15: three bars with a small downward triangle at their left, light on dark grey.
wxBitmap* menuImage(bool hover)
{
    const wxColour ink = hover ? wxColour(160, 160, 160) : wxColour(235, 235, 235);
    return drawn(28, 15, wxColour(71, 71, 71), [&](wxDC& dc) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(ink));
        const wxPoint triangle[] = {wxPoint(4, 6), wxPoint(10, 6), wxPoint(7, 9)};
        dc.DrawPolygon(3, triangle);
        for (int y : {3, 7, 11})
            dc.DrawRectangle(13, y, 11, 2);
    });
}

// 16 x 21: a trash can on the mask colour.
wxBitmap trashImage(const wxColour& ink)
{
    // Drawn on the mask colour, so everything but the strokes is transparent. The unique_ptr frees
    // the heap bitmap once it has been copied into the return value.
    std::unique_ptr<wxBitmap> bitmap(drawn(16, 21, MASK_COLOUR, [&](wxDC& dc) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(ink));
        dc.DrawRectangle(6, 3, 4, 2);    // handle
        dc.DrawRectangle(2, 5, 12, 2);   // lid
        dc.DrawRectangle(3, 8, 10, 11);  // body
        // The ribs are painted in the mask colour, so they become transparent slits in the body.
        dc.SetBrush(wxBrush(MASK_COLOUR));
        for (int x : {5, 7, 9})
            dc.DrawRectangle(x, 10, 1, 7);  // ribs
    }));
    return *bitmap;
}

wxString presetsFile(const char* name)
{
    // The full path of the file called name in the application's presets folder.
    wxFileName file = AppPaths::instance().presetsDir();
    file.SetFullName(name);
    return file.GetFullPath();
}

}  // namespace

AutoTextOptPanel::AutoTextOptPanel(wxWindow* parent, wxWindowID id) : KeyNavable(true)
{
    Create(parent, id, wxDefaultPosition, wxSize(290, -1), wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    SetBackgroundColour(parent->GetBackgroundColour());

    scrollPanel_ = new ScrollPanel(this, wxDefaultPosition, wxSize(-1, -1), ID_SCROLLBAR);
    scrollPanel_->getContentPanel()->SetSizer(new wxBoxSizer(wxVERTICAL));
    scrollPanel_->SetBackgroundColour(GetBackgroundColour());
    scrollPanel_->setShowScrollBar(false);

    auto* title = new LvLabel(this, autotextText("AUTOTEXT_PANEL_TITLE"), wxDefaultSize, false);
    title->SetFont(AppFonts::controlBoldFont);

    // The button gets one image for normal display and one for hover.
    menuButton_ = new BitmapButton(this, ID_MENU_BUTTON, wxDefaultPosition, wxDefaultSize, menuImage(false),
                                   menuImage(true));
    menuButton_->SetBackgroundColour(GetBackgroundColour());

    auto* titleRow = new wxBoxSizer(wxHORIZONTAL);
    titleRow->Add(title, 0, wxEXPAND);
    titleRow->AddStretchSpacer(1);
    titleRow->Add(menuButton_, 0, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(scrollPanel_, 1, wxEXPAND | wxFIXED_MINSIZE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The title row and the list both keep kPopupMargin free on their right.
    sizer->Add(titleRow, 0, wxEXPAND | wxRIGHT, kPopupMargin);
    sizer->Add(8, 8);
    sizer->Add(column, 1, wxEXPAND | wxRIGHT, kPopupMargin);

    // The recent-files menu is built only when the pointer first reaches the button;
    // getRecentMenu() unbinds this handler at that point.
    menuButton_->Bind(wxEVT_ENTER_WINDOW, &AutoTextOptPanel::onMenuButtonEnter, this);

    // The placeholder is the content sizer's only item at first, and it stays last: every entry's
    // item is inserted before it.
    placeholderRow_ = new DummyAutoTextCtrl(scrollPanel_->getContentPanel(), wxID_ANY);
    scrollPanel_->getContentPanel()->GetSizer()->Add(placeholderRow_, 0, wxEXPAND | wxFIXED_MINSIZE);
    // The list is never lower than a few whole rows: the page asks for the room for them.
    scrollPanel_->SetMinSize(wxSize(scrollPanel_->GetMinSize().x, kWholeRowsShown * rowHeight()));

    // A pop-up with a single delete item, given two trash images drawn in different inks.
    toolPopup_ = new ToolPopup(this, ID_TOOLPOPUP, wxDefaultPosition, wxDefaultSize);
    toolPopup_->SetBackgroundColour(GetBackgroundColour());
    toolPopup_->addItem(trashImage(*wxWHITE), ID_DELETE, trashImage(wxColour(247, 107, 50)));
    toolPopup_->Hide();

    // All four ids go to onMenu; ID_MENU_BUTTON reaches only its default case.
    for (int cmd : {int(ID_MENU_BUTTON), int(ID_IMPORT), int(ID_EXPORT), int(ID_DELETE)})
        Bind(wxEVT_COMMAND_BUTTON_CLICKED, &AutoTextOptPanel::onMenu, this, cmd);
    Bind(wxEVT_COMMAND_BUTTON_CLICKED, &AutoTextOptPanel::onRecentFile, this, ID_RECENT_MENU);
    Bind(EVT_AUTOTEXT_NEW_ROW, &AutoTextOptPanel::onNewRow, this);
    // The placeholder posts its notice to its parent, which is the content panel, so the handler
    // is bound there as well as on the page.
    scrollPanel_->getContentPanel()->Bind(EVT_AUTOTEXT_NEW_ROW, &AutoTextOptPanel::onNewRow, this);
    // Motion over the page itself, meaning its margin, goes to the same hover handler as rows
    // being entered.
    Bind(wxEVT_MOTION, &AutoTextOptPanel::onRowHover, this, GetId());
    // Rows coming into view are built; the panel's own handler moves the content after this one.
    ScrollBar* bar = scrollPanel_->getScrollBar();
    bar->Bind(wxEVT_COMMAND_SCROLLBAR_UPDATED, [this](wxCommandEvent& event) {
        event.Skip();
        buildVisibleRows();
    }, bar->GetId());
    scrollPanel_->getViewport()->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        // Deferred with CallAfter so that the viewport's new height is in place when the visible
        // range is worked out.
        CallAfter(&AutoTextOptPanel::buildVisibleRows);
    });

    SetSizer(sizer);
    GuiUtil::relayoutParents(this, 2);
    recolourRows();
    scrollPanel_->Layout();
    // The placeholder joins the key ring; later rows are inserted in front of it.
    addChildNavigable(placeholderRow_);
}

AutoTextOptPanel::~AutoTextOptPanel()
{
    // Only the pointer lists are emptied; the rows are child windows of the content panel and are
    // destroyed with it.
    rows_.clear();
    spareRows_.clear();
}

void AutoTextOptPanel::loadEntries()
{
    // Adds a blank slot for each stored key, counting up from the current number of entries. It
    // stops at the first missing number or at kMaxEntries. For example, an empty list with keys 0,
    // 1, 2 and 4 stored gets three slots, and entry 4 is not shown.
    for (int n = int(rows_.size());
         n < int(SubstitutionFile::kMaxEntries) && prefsStore->has(Preferences::numberedKey(AUTOTEXT_, n)); ++n)
        addSlot();
    finishBulkLayout();
    GuiUtil::relayoutParents(this, 2);
    buildVisibleRows();
}

// The page's smallest height is its sizer's minimum, which includes the list's minimum of
// kWholeRowsShown rows.
int AutoTextOptPanel::shortestHeight() const { return GetSizer()->GetMinSize().y; }

// A content sizer that holds only the placeholder means there are no entries.
bool AutoTextOptPanel::isEmpty() const { return scrollPanel_->getContentPanel()->GetSizer()->GetItemCount() <= 1; }

void AutoTextOptPanel::clearEntries()
{
    hideToolPopup();
    wxSizer* content = scrollPanel_->getContentPanel()->GetSizer();
    for (size_t n = 0; n < rows_.size(); ++n) {
        // Keys 0 to size-1 are removed; each row that was built is parked as a spare.
        prefsStore->remove(Preferences::numberedKey(AUTOTEXT_, int(n)));
        if (AutoTextCtrl* row = rows_[n]) {
            removeChildNavigable(row);
            row->deactivate();
            spareRows_.push_back(row);
        }
    }
    // Every entry's item goes (rows are kept as spares, blanks deleted); the placeholder stays.
    for (size_t n = rows_.size(); n > 0; --n)
        content->Detach(int(n - 1));
    rows_.clear();
    AutoTextRegistry::instance().clear();
}

size_t AutoTextOptPanel::builtRowCount() const
{
    return size_t(std::count_if(rows_.begin(), rows_.end(), [](AutoTextCtrl* row) { return row != nullptr; }));
}

int AutoTextOptPanel::rowHeight()
{
    // Every row has the placeholder's layout, so the placeholder's height is every row's height.
    if (rowHeight_ <= 0) {
        wxSizerItem* item = scrollPanel_->getContentPanel()->GetSizer()->GetItem(placeholderRow_);
        // The placeholder's minimum height in the sizer comes first. If that is still 0 because
        // nothing has been laid out yet, its best size is used. The value is cached once positive.
        rowHeight_ = item ? item->GetMinSize().y : 0;
        if (rowHeight_ <= 0)
            rowHeight_ = placeholderRow_->GetBestSize().y;
    }
    // Never below 1, since the visible range is found by dividing by this height.
    return std::max(rowHeight_, 1);
}

void AutoTextOptPanel::addSlot()
{
    wxSizer* content = scrollPanel_->getContentPanel()->GetSizer();
    // A spacer of width 0 and row height goes in at index size, which is where the placeholder
    // sits, so the spacer lands just before it. rows_ gets nullptr for it.
    content->Insert(rows_.size(), 0, rowHeight(), 0, wxEXPAND);
    rows_.push_back(nullptr);
}

AutoTextCtrl* AutoTextOptPanel::rowFor(int index)
{
    if (index < 0 || index >= int(rows_.size()))
        return nullptr;
    if (rows_[size_t(index)])
        return rows_[size_t(index)];
    AutoTextCtrl* row = takeRow(index);
    // The colour alternates by entry number, the same parity recolourRows() uses.
    row->setFieldColour(index % 2 == 0 ? ROW_EVEN_COLOUR : ROW_ODD_COLOUR);
    wxSizer* content = scrollPanel_->getContentPanel()->GetSizer();
    // The spacer's rect is read before it goes. Once the sizer has laid it out (width > 0), the
    // row takes that place and size at once, before the next Layout.
    const wxRect blank = content->GetItem(size_t(index))->GetRect();
    content->Detach(index);
    content->Insert(size_t(index), row, 0, wxEXPAND | wxFIXED_MINSIZE);
    if (blank.width > 0)
        row->SetSize(blank);
    // In the key ring before the next built row (or the placeholder), so that Tab follows the list.
    AutoTextCtrl* next = placeholderRow_;
    // The nearest built row after this one; if there is none, the placeholder.
    for (size_t k = size_t(index) + 1; k < rows_.size(); ++k) {
        if (rows_[k]) {
            next = rows_[k];
            break;
        }
    }
    insertChildNavigable(row, next->getMnemonicField()->getTextField());
    rows_[size_t(index)] = row;
    return row;
}

void AutoTextOptPanel::buildVisibleRows()
{
    const int count = int(rows_.size());
    if (count == 0)
        return;
    const int height = rowHeight();
    const int top = scrollPanel_->getScrollBar()->getPosition();
    const int shown = scrollPanel_->getViewport()->GetSize().y;
    // One extra row on each side of the view. For example, with height 20, top 100 and a 150-pixel
    // viewport, first is max(0, 5-1) = 4 and last is min(count-1, 250/20+1) = 13.
    const int first = std::max(0, top / height - 1);
    const int last = std::min(count - 1, (top + std::max(shown, 0)) / height + 1);
    bool built = false;
    auto build = [&](int n) {
        if (rows_[size_t(n)])
            return;
        rowFor(n);
        built = true;
    };
    // The first and last entries are built on every call, whatever the scroll position.
    build(0);
    build(count - 1);
    for (int n = first; n <= last; ++n)
        build(n);
    // The content is laid out again only when a spacer was actually replaced.
    if (built)
        scrollPanel_->getContentPanel()->Layout();
}


AutoTextCtrl* AutoTextOptPanel::takeRow(int index)
{
    AutoTextCtrl* row = nullptr;
    if (!spareRows_.empty()) {
        row = spareRows_.front();
        spareRows_.pop_front();
        // activate() binds the handlers and shows the row; setIndex() then loads the new entry's
        // key, text and mnemonic.
        row->activate();
        row->setIndex(index);
    } else {
        // create() already loads entry index.
        row = AutoTextCtrl::create(scrollPanel_->getContentPanel(), wxID_ANY, index);
        // Bound as functors, not with the page as sink: the toolkit keeps a list of sinks' connections
        // that it searches on every bind, which makes thousands of rows slow to build.
        std::function<void(wxWindow*)> connect = [&](wxWindow* window) {
            // Every window in the row, the fields and their inner controls included, reports
            // pointer entry. onRowHover then walks up from the window that was entered to find the
            // row.
            window->Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) { onRowHover(event); });
            for (wxWindow* child : window->GetChildren())
                connect(child);
        };
        connect(row);
    }
    return row;
}

// Unlike addSlot, the row is built at once. It goes just before the placeholder (item count - 1)
// and is appended to rows_.
AutoTextCtrl* AutoTextOptPanel::addRow(int index, bool relayout, int scrollMode)
{
    AutoTextCtrl* row = takeRow(index);
    wxSizer* content = scrollPanel_->getContentPanel()->GetSizer();
    content->Insert(content->GetItemCount() - 1, row, 0, wxEXPAND | wxFIXED_MINSIZE);
    if (relayout)
        relayoutRows(scrollMode);
    // In the key ring just before the placeholder's first field.
    insertChildNavigable(row, placeholderRow_->getMnemonicField()->getTextField());
    rows_.push_back(row);
    return row;
}

void AutoTextOptPanel::removeEntry(int k)
{
    const int count = int(rows_.size());
    if (k < 0 || k >= count)
        return;
    AutoTextRegistry& registry = AutoTextRegistry::instance();
    // Each step swaps two neighbouring texts and moves a mnemonic one number down, so entry k's
    // text travels to the last key. With count 4, k 1 and texts A B C D, old 2 gives A C B D and
    // old 3 gives A C D B; the last key is removed below.
    for (int old = k + 1; old < count; ++old) {
        // Entry old moves down to next; the removed entry's text travels to the end.
        const int next = old - 1;
        registry.assign(next, registry.mnemonicFor(old));
        const wxString oldKey = Preferences::numberedKey(AUTOTEXT_, old);
        const wxString newKey = Preferences::numberedKey(AUTOTEXT_, next);
        const wxString oldText = prefsStore->getString(oldKey);
        const wxString newText = prefsStore->getString(newKey);
        prefsStore->setString(oldKey, newText);
        prefsStore->setString(newKey, oldText);
    }
    // The last number, which now holds the removed text.
    const int next = count - 1;
    AutoTextCtrl* removed = rows_[size_t(k)];
    if (removed) {
        // A pop-up pointing at the row that goes is hidden first.
        if (removed == hoveredRow_)
            hideToolPopup();
        removed->deactivate();
        removeChildNavigable(removed);
        spareRows_.push_back(removed);
    }
    rows_.erase(rows_.begin() + k);
    // The item at k goes from both rows_ and the sizer, so the indices in the two stay aligned.
    scrollPanel_->getContentPanel()->GetSizer()->Detach(k);
    scrollPanel_->getContentPanel()->Layout();
    // Each built row after k reloads under its new, lower number.
    for (size_t n = 0; n < rows_.size(); ++n)
        if (rows_[n])
            rows_[n]->setIndex(int(n));
    recolourRows();
    // Removes the last key and any contiguous keys beyond it, and frees their mnemonics.
    for (int i = next; prefsStore->has(Preferences::numberedKey(AUTOTEXT_, i)); ++i) {
        prefsStore->remove(Preferences::numberedKey(AUTOTEXT_, i));
        registry.unassign(i);
    }
    registry.unassign(next);
    GuiUtil::relayoutParents(scrollPanel_->getContentPanel(), 3);
    scrollPanel_->scrollBy(0);
    scrollPanel_->relayout();
    // The list is now shorter, so rows may have scrolled into view.
    buildVisibleRows();
}

void AutoTextOptPanel::recolourRows()
{
    // p counts every sizer item, blanks included, so the parity is always the entry's number.
    int p = 0;
    for (wxSizerItem* item : scrollPanel_->getContentPanel()->GetSizer()->GetChildren()) {
        if (auto* row = dynamic_cast<AutoTextCtrl*>(item->GetWindow())) {
            row->setFieldColour(p % 2 == 0 ? ROW_EVEN_COLOUR : ROW_ODD_COLOUR);
            row->Refresh();
        }
        ++p;
    }
}

void AutoTextOptPanel::relayoutRows(int scrollMode)
{
    recolourRows();
    scrollPanel_->getContentPanel()->Layout();
    int position = 0;
    if (scrollMode == SCROLL_TO_BOTTOM)
        position = placeholderRow_->GetPosition().y + placeholderRow_->GetSize().y - 1;
    scrollPanel_->scrollTo(position, scrollMode);
    scrollPanel_->relayout();
}

void AutoTextOptPanel::finishBulkLayout()
{
    recolourRows();
    scrollPanel_->getContentPanel()->Layout();
    // After a bulk fill the list shows its top.
    scrollPanel_->scrollTo(0, SCROLL_TO_TOP);
    scrollPanel_->relayout();
}

// ---- import and export --------------------------------------------------------------------------

bool AutoTextOptPanel::importFile(const wxString& path)
{
    // Only these two endings are imported; a file with any other ending is refused without a
    // message.
    const wxString extension = SubstitutionFile::extensionOf(path);
    if (extension != "pre" && extension != "lvsubstitutions")
        return false;
    // The check every opened file passes: only a readable regular file (never a pipe that would block).
    if (!GuiUtil::checkFileReadable(this, path))
        return false;
    // .pre goes to the presets reader, .lvsubstitutions to the substitutions reader.
    return extension == "pre" ? importPresets(path) : importSubstitutions(path);
}

bool AutoTextOptPanel::importSubstitutions(const wxString& path)
{
    // The busy pointer covers only the read; importEntries sets its own for the fill.
    CursorManager::instance().beginBusy(this, this);
    const SubstitutionFile::ReadResult read = SubstitutionFile::readSubstitutions(path);
    CursorManager::instance().restore();
    if (!read.ok()) {
        reportReadFailure(read, path, Source::User);
        return false;
    }
    return importEntries(read, Source::User);
}

bool AutoTextOptPanel::importPresets(const wxString& path)
{
    const SubstitutionFile::ReadResult read = SubstitutionFile::readPresets(path);
    if (!read.ok()) {
        reportReadFailure(read, path, Source::User);
        return false;
    }
    return importEntries(read, Source::User);
}

bool AutoTextOptPanel::importDefaults()
{
    if (!isEmpty())
        return false;
    // The German list is used when the language preference is "de", the other one otherwise.
    const bool german = prefsStore->getString(LANGUAGE) == "de";
    const wxString path = presetsFile(german ? kDefaultPresetsGerman : kDefaultPresets);
    const SubstitutionFile::ReadResult read = SubstitutionFile::readSubstitutions(path);
    if (!read.ok()) {
        // The shipped list failing is only logged; Source::Defaults shows no message.
        reportReadFailure(read, path, Source::Defaults);
        return false;
    }
    return importEntries(read, Source::Defaults);
}

void AutoTextOptPanel::reportReadFailure(const SubstitutionFile::ReadResult& read, const wxString& path, Source source)
{
    using SubstitutionFile::Status;
    wxLogMessage("Autotext import of %s refused (reason %d)", path, int(read.status));
    if (source == Source::Defaults)
        return;
    // The general message is used for any status without a more specific one.
    const char* key = "AUTOTEXT_IMPORT_FAILED";
    if (read.status == Status::Missing)
        key = "ERROR_FILE_NOT_EXISTS";
    else if (read.status == Status::Unreadable)
        key = "ERROR_FILE_NOT_READABLE";
    else if (read.status == Status::TooLarge || read.status == Status::TooManyEntries)
        key = "AUTOTEXT_IMPORT_TOO_LARGE";
    UserMessages::showMessage(this, autotextText(key));
}

bool AutoTextOptPanel::importEntries(const SubstitutionFile::ReadResult& read, Source source)
{
    // A user import over existing entries asks first; answering No changes nothing.
    if (source == Source::User && !isEmpty() && !UserMessages::askYesNo(this, autotextText("AUTOTEXT_IMPORT_REPLACE"), false))
        return false;
    // The shipped list is filled in while the main window is built, before anything is shown: no busy
    // pointer (and none of the event processing that shows it).
    const bool busy = source == Source::User;
    if (busy)
        CursorManager::instance().beginBusy(this, this);
    // Frozen so the cleared and refilled list is not redrawn at each step.
    scrollPanel_->Freeze();
    clearEntries();
    AutoTextRegistry& registry = AutoTextRegistry::instance();
    int n = 0;
    for (const SubstitutionFile::Entry& entry : read.entries) {
        // Only the store, the registry and a blank slot per entry are written; rows are built
        // later for those in view.
        prefsStore->setDefault(Preferences::numberedKey(AUTOTEXT_, n), entry.text, false);
        registry.assign(n, entry.mnemonic);
        addSlot();
        ++n;
    }
    // Texts left further up (behind an earlier gap) would join the list at the next start.
    for (int i = n; prefsStore->has(Preferences::numberedKey(AUTOTEXT_, i)); ++i)
        prefsStore->remove(Preferences::numberedKey(AUTOTEXT_, i));
    // Thawed before the layout, so the final layout is the one that gets drawn.
    scrollPanel_->Thaw();
    finishBulkLayout();
    scrollPanel_->Layout();
    GuiUtil::relayoutParents(scrollPanel_, 2);
    buildVisibleRows();
    if (busy)
        CursorManager::instance().restore();
    return true;
}

bool AutoTextOptPanel::exportSubstitutions(const wxString& path)
{
    const AutoTextRegistry& registry = AutoTextRegistry::instance();
    std::vector<SubstitutionFile::Entry> entries;
    entries.reserve(rows_.size());
    // Texts are read from the store, not from the rows, so entries still shown as blanks are
    // exported too.
    for (size_t n = 0; n < rows_.size(); ++n)
        entries.push_back({prefsStore->getString(Preferences::numberedKey(AUTOTEXT_, int(n))), registry.mnemonicFor(int(n))});
    wxString error;
    if (SafeFile::writeAtomically(path, SubstitutionFile::formatSubstitutions(entries), &error))
        return true;
    wxLogMessage("Autotext export to %s failed: %s", path, error);
    UserMessages::showMessage(this, autotextText("AUTOTEXT_EXPORT_FAILED"));
    return false;
}

// Appends the extension unless the path already ends in exactly that text. The comparison is
// case-sensitive, so "notes.txt" becomes "notes.txt." plus the extension.
wxString AutoTextOptPanel::withSubstitutionExtension(const wxString& path)
{
    wxString folder, name, extension;
    wxFileName::SplitPath(path, &folder, &name, &extension);
    if (extension == kSubstitutionExtension)
        return path;
    return path + "." + kSubstitutionExtension;
}

bool AutoTextOptPanel::importChosenFile(const wxString& path)
{
    if (!importFile(path))
        return false;
    // A path joins the recent menu only after a successful import.
    getRecentMenu()->addFile(path);
    return true;
}

bool AutoTextOptPanel::exportChosenFile(wxString path)
{
    path = withSubstitutionExtension(path);
    // An existing file is replaced only once the user agrees.
    if (wxFileName::Exists(path) &&
        !UserMessages::askYesNo(this, autotextText("OVERWRITE_FILE"), false))
        return false;
    if (!exportSubstitutions(path))
        return false;
    getRecentMenu()->addFile(path);
    return true;
}

LvLastFilesMenuPopup* AutoTextOptPanel::getRecentMenu()
{
    if (recentMenu_)
        return recentMenu_;
    // From here on, the menu itself handles the button.
    menuButton_->Unbind(wxEVT_ENTER_WINDOW, &AutoTextOptPanel::onMenuButtonEnter, this);
    recentMenu_ = new LvLastFilesMenuPopup(this, ID_RECENT_MENU, LAST_AUTOTEXT_, false);
    recentMenu_->addItem(autotextText("AUTOTEXT_IMPORT"), ID_IMPORT, wxString());
    recentMenu_->addItem(autotextText("AUTOTEXT_EXPORT"), ID_EXPORT, wxString());
    recentMenu_->loadFromPreferences();
    recentMenu_->attachToAnchor(menuButton_);
    return recentMenu_;
}

// The first time the pointer comes onto the button the menu is made; made under the pointer, it opens
// at the pointer's next movement on the button.
void AutoTextOptPanel::onMenuButtonEnter(wxMouseEvent& event)
{
    event.Skip();
    getRecentMenu();
}

void AutoTextOptPanel::onImportCommand()
{
    // The dialog opens in the folder used last.
    wxFileDialog dialog(this, autotextText("AUTOTEXT_IMPORT"), prefsStore->getString(LAST_PATH_AUTOTEXT), wxString(),
                        "Velloro Presets (*.pre) und (*.lvSubstitutions)|*.pre;*.lvSubstitutions",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() == wxID_CANCEL)
        return;
    importChosenFile(dialog.GetPath());
    // The folder is remembered even when the import is refused.
    if (!dialog.GetDirectory().empty())
        prefsStore->setString(LAST_PATH_AUTOTEXT, dialog.GetDirectory());
}

void AutoTextOptPanel::onExportCommand()
{
    // The overwrite question comes after the extension is added, so it names the file really written.
    wxFileDialog dialog(this, autotextText("AUTOTEXT_EXPORT"), prefsStore->getString(LAST_PATH_AUTOTEXT), wxString(),
                        "Velloro Presets (*.lvSubstitutions)|*.lvSubstitutions", wxFD_SAVE, wxDefaultPosition,
                        wxDefaultSize, "filedlg");
    if (dialog.ShowModal() == wxID_CANCEL)
        return;
    exportChosenFile(dialog.GetPath());
    if (!dialog.GetDirectory().empty())
        prefsStore->setString(LAST_PATH_AUTOTEXT, dialog.GetDirectory());
}

void AutoTextOptPanel::onRecentFile(wxCommandEvent& event)
{
    const wxString path = event.GetString();
    // A file chosen from the recent menu also sets the folder that the next import dialog starts
    // in.
    prefsStore->setString(LAST_PATH_AUTOTEXT, CommonUtil::directoryOf(path));
    if (GuiUtil::checkFileReadable(GetParent(), path))
        importFile(path);
}

// ---- commands and the new-entry event -----------------------------------------------------------

void AutoTextOptPanel::onMenu(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_IMPORT:
        onImportCommand();
        return;
    case ID_EXPORT:
        onExportCommand();
        return;
    case ID_DELETE:
        // Removes an entry only while the pop-up is shown and the pointer is over it, and then the
        // entry removed is the one beside it.
        if (hoveredRow_ && toolPopup_->IsShown() &&
            toolPopup_->GetScreenRect().Contains(wxGetMousePosition()))
            removeEntry(hoveredRow_->getIndex());
        return;
    default:
        return;
    }
}

void AutoTextOptPanel::onNewRow(wxCommandEvent& event)
{
    // The placeholder's fields hold what has been typed so far; the notice's id says which field
    // was typed in.
    const wxString text = placeholderRow_->getText();
    const wxString mnemonic = placeholderRow_->getMnemonic();
    if (text.empty() && mnemonic.empty())
        return;  // a second notice for what an earlier one already took
    const int n = int(rows_.size());
    // Cleared before the row is added. The text events this raises post nothing, because the
    // fields are now empty.
    placeholderRow_->setText(wxString());
    placeholderRow_->setMnemonic(wxString());
    // The new entry takes the next number, and the list scrolls to the bottom.
    AutoTextCtrl* row = addRow(n, true, SCROLL_TO_BOTTOM);
    const int field = event.GetId();
    // The field that received the first keystroke gets its value first; the other field's value
    // follows if it has one.
    if (field == AutoTextCtrl::kMnemonicFieldId) {
        row->setMnemonic(mnemonic);
        if (!text.empty())
            row->setText(text);
    } else {
        row->setText(text);
        if (!mnemonic.empty())
            row->setMnemonic(mnemonic);
    }
    // The focus moves to the same field in the new row, so typing continues there.
    row->focusField(field);
    placeholderRow_->Refresh();
    placeholderRow_->Update();
}

// ---- delete pop-up ------------------------------------------------------------------------------

bool AutoTextOptPanel::rowWhollyVisible(AutoTextCtrl* row) const
{
    const int yc = scrollPanel_->getContentPanel()->GetPosition().y;
    const int hs = scrollPanel_->getViewport()->GetSize().y;
    const int yr = row->GetPosition().y;
    // When the list is scrolled, the content position yc is negative. With yc -40, a row at y 60
    // and height 20, and a 100-pixel viewport: 20 >= 0 and 60+19-40 = 39 <= 100, so the row is
    // wholly visible.
    return yr + yc >= 0 && yr + row->GetSize().y - 1 + yc <= hs;
}

void AutoTextOptPanel::showToolPopup(AutoTextCtrl* row)
{
    hoveredRow_ = row;
    const wxPoint viewport = scrollPanel_->getViewport()->GetPosition() + scrollPanel_->GetPosition();
    const wxPoint content = scrollPanel_->getContentPanel()->GetPosition();
    // One pixel to the right of the viewport, in the margin, level with the row's top plus 2.
    const int x = viewport.x + scrollPanel_->getViewport()->GetSize().x + 1 + content.x + row->GetPosition().x;
    const int y = viewport.y + content.y + row->GetPosition().y + 2;
    toolPopup_->Move(x, y);
    toolPopup_->Show();
    toolPopup_->Raise();
}

void AutoTextOptPanel::hideToolPopup()
{
    toolPopup_->Hide();
    hoveredRow_ = nullptr;
}

void AutoTextOptPanel::onRowHover(wxMouseEvent& event)
{
    event.Skip();
    // Page-wide motion is listened for while no pop-up shows; onGlobalEvent stops listening once
    // the pointer leaves.
    if (!toolPopup_->IsShown())
        GlobalEventCatcher::connectGlobal(this, wxEVT_MOTION, false);
    if (event.GetEventType() == wxEVT_ENTER_WINDOW) {
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        AutoTextCtrl* row = nullptr;
        // Up to three levels, from an inner control through its LvTextCtrl to the row.
        for (int level = 0; window && level < 3 && !row; ++level, window = window->GetParent())
            row = dynamic_cast<AutoTextCtrl*>(window);
        if (!row || row == placeholderRow_ || !row->isActive())
            return;
        // Rows that are cut off at the edge of the view get no pop-up.
        if (rowWhollyVisible(row))
            showToolPopup(row);
        return;
    }
    // The pointer is in the page's margin: the row beside it, if any, gets the pop-up.
    const wxPoint viewport = scrollPanel_->getViewport()->GetPosition() + scrollPanel_->GetPosition();
    const int hs = scrollPanel_->getViewport()->GetSize().y;
    const int yc = scrollPanel_->getContentPanel()->GetPosition().y;
    const int y = event.GetPosition().y;
    // Only built rows are checked, and only within the viewport's height. The pop-up ends hidden
    // unless a row lies beside the pointer.
    for (AutoTextCtrl* row : rows_) {
        if (!row)
            continue;  // never in view yet
        const int top = viewport.y + yc + row->GetPosition().y;
        if (y >= top && y <= top + row->GetSize().y - 1 && y >= viewport.y && y < viewport.y + hs) {
            showToolPopup(row);
            return;
        }
        hideToolPopup();
    }
}

bool AutoTextOptPanel::onGlobalEvent(wxEvent& event)
{
    // Any other event passes on unchanged.
    if (event.GetEventType() != wxEVT_MOTION)
        return true;
    const wxPoint pointer = wxGetMousePosition();
    // While the pointer is on the page above the placeholder, the pop-up stays.
    if (GetScreenRect().Contains(pointer) && pointer.y <= placeholderRow_->GetScreenPosition().y)
        return true;
    hideToolPopup();
    GlobalEventCatcher::disconnectGlobal(this, wxEVT_MOTION);
    return true;
}
