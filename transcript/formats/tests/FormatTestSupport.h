#pragma once
// Shared set-up of the file-format tests: a private preference store with the settings the handlers
// read, a comment buffer standing in for the comment field, and helpers to build and describe buffers.
#include "core/Preferences.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/richtext/richtextbuffer.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace formats_test {

// Character look of a run.
wxRichTextAttr look(const wxString& face = "Arial", int size = 12, bool bold = false, bool italic = false,
                    bool underline = false, const wxColour& colour = *wxBLACK);

using Runs = std::vector<std::pair<wxString, wxRichTextAttr>>;
// Appends a paragraph made of the runs (paragraph attributes: the first run's look).
void addParagraph(wxRichTextParagraphLayoutBox& box, const Runs& runs);
// Clears the buffer and gives it the basic style Arial 12 black.
void resetBuffer(wxRichTextBuffer& buffer);

// One line per paragraph; runs of equal look merged and written as "[face size flags #rrggbb]text",
// with the buffer's line break shown as "<LB>" and a tab as "<TAB>".
std::string describe(const wxRichTextParagraphLayoutBox& box);

// The buffer saved by the RTF handler into memory; a failed save fails the test.
std::string saveRtf(wxRichTextBuffer& buffer);

// A stream that accepts nothing: every write fails.
class FailingOutputStream : public wxOutputStream {
protected:
    size_t OnSysWrite(const void*, size_t) override
    {
        m_lasterror = wxSTREAM_WRITE_ERROR;
        return 0;
    }
};

// A stream that delivers some bytes, then reports a read error.
class FailingInputStream : public wxInputStream {
public:
    explicit FailingInputStream(std::string head) : head_(std::move(head)) {}

protected:
    size_t OnSysRead(void* buffer, size_t size) override;

private:
    std::string head_;
    size_t pos_ = 0;
};

class FormatTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::optional<velloro::test::ScopedStores> stores;
    Preferences* prefs = nullptr;
    wxRichTextBuffer transcript;
    wxRichTextBuffer comment;
};

}  // namespace formats_test
