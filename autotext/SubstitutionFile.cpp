#include "autotext/SubstitutionFile.h"

#include <jansson.h>

#include <cctype>
#include <memory>

#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/SafeFile.h"

namespace SubstitutionFile {

namespace {

struct JsonDeleter {
    void operator()(json_t* value) const { json_decref(value); }
};
using JsonPtr = std::unique_ptr<json_t, JsonDeleter>;

ReadResult failed(Status status) { return ReadResult{status, {}}; }

ReadResult readWith(const wxString& path, ReadResult (*parse)(const std::string&))
{
    std::string bytes;
    switch (SafeFile::readAll(path, bytes, kMaxFileBytes)) {
    case SafeFile::ReadResult::Ok:
        return parse(bytes);
    case SafeFile::ReadResult::Missing:
        return failed(Status::Missing);
    case SafeFile::ReadResult::TooLarge:
        return failed(Status::TooLarge);
    case SafeFile::ReadResult::Failed:
        break;
    }
    return failed(Status::Unreadable);
}

}  // namespace

ReadResult parseSubstitutions(const std::string& bytes)
{
    if (bytes.size() > kMaxFileBytes)
        return failed(Status::TooLarge);
    json_error_t error;
    // Flags 0: an array or object root, nothing but white space after it, no "\u0000".
    JsonPtr root(json_loadb(bytes.data(), bytes.size(), 0, &error));
    if (!root)
        return failed(Status::NotJson);
    if (!json_is_array(root.get()))
        return failed(Status::NotArray);
    ReadResult result;
    const std::size_t count = json_array_size(root.get());
    for (std::size_t i = 0; i < count; ++i) {
        json_t* element = json_array_get(root.get(), i);
        if (!json_is_object(element))
            continue;
        json_t* text = json_object_get(element, "text");
        json_t* mnemonic = json_object_get(element, "mnemonic");
        if (!json_is_string(text) || (mnemonic && !json_is_string(mnemonic)))
            continue;
        if (result.entries.size() == kMaxEntries)
            return failed(Status::TooManyEntries);
        Entry entry;
        entry.text = wxString::FromUTF8(json_string_value(text), json_string_length(text));
        if (mnemonic)
            entry.mnemonic = wxString::FromUTF8(json_string_value(mnemonic), json_string_length(mnemonic));
        result.entries.push_back(std::move(entry));
    }
    return result;
}

ReadResult parsePresets(const std::string& bytes)
{
    if (bytes.size() > kMaxFileBytes)
        return failed(Status::TooLarge);
    // The settings store's own reader: a byte-order mark, UTF-16, and CR LF, LF or lone CR line ends
    // are read as in the settings files the presets were exported from.
    StringMap values;
    if (!Preferences::parseText(bytes, values))
        return failed(Status::NotPresets);
    ReadResult result;
    for (int n = 0;; ++n) {
        const auto it = values.find(Preferences::numberedKey(AUTOTEXT_, n));
        if (it == values.end())
            break;
        if (result.entries.size() == kMaxEntries)
            return failed(Status::TooManyEntries);
        result.entries.push_back(Entry{it->second, wxString()});
    }
    // A file without a single entry is no preset file (an empty list would replace the user's).
    if (result.entries.empty())
        return failed(Status::NotPresets);
    return result;
}

ReadResult readSubstitutions(const wxString& path) { return readWith(path, parseSubstitutions); }

ReadResult readPresets(const wxString& path) { return readWith(path, parsePresets); }

std::string formatSubstitutions(const std::vector<Entry>& entries)
{
    JsonPtr array(json_array());
    for (const Entry& entry : entries) {
        json_t* object = json_object();
        const wxScopedCharBuffer text = entry.text.utf8_str();
        json_object_set_new(object, "text", json_stringn(text.data(), text.length()));
        if (!entry.mnemonic.empty()) {
            const wxScopedCharBuffer mnemonic = entry.mnemonic.utf8_str();
            json_object_set_new(object, "mnemonic", json_stringn(mnemonic.data(), mnemonic.length()));
        }
        json_array_append_new(array.get(), object);
    }
    char* dumped = json_dumps(array.get(), 0);
    std::string bytes = dumped ? dumped : "[]";
    free(dumped);
    // The file format writes the four hexadecimal digits of a \u escape in lower case; the library
    // writes them in upper case.
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] != '\\')
            continue;
        if (bytes[i + 1] == 'u') {
            for (std::size_t k = i + 2; k < i + 6 && k < bytes.size(); ++k)
                bytes[k] = char(std::tolower(static_cast<unsigned char>(bytes[k])));
        }
        ++i;  // the escaped character is never the start of another escape
    }
    return bytes;
}

wxString extensionOf(const wxString& path)
{
    const std::size_t dot = path.rfind('.');
    return (dot == wxString::npos ? path : path.substr(dot + 1)).Lower();
}

}  // namespace SubstitutionFile
