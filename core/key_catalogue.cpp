#include "core/key_catalogue.h"

#include <utility>

#include "core/directory_search.h"
#include "core/key_tables.h"
#include "core/platform.h"
#include "keys/compiled_key.h"
#include "keys/key_table.h"

namespace glyphix {

namespace {

constexpr std::string_view kCompiledKeySuffix = "dek";

}  // namespace

std::string CatalogueEntryText(const KeyEntry& entry) {
    if (entry.Version.empty()) return entry.KeyName;
    return entry.KeyName + " v" + entry.Version;
}

KeyCatalogue::KeyCatalogue(std::filesystem::path programDirectory, ListControl& cboTranslation,
                           MessageBox& messages, SettingsStore& settings, WaitPointer& waitPointer)
    : programDirectory_(std::move(programDirectory)),
      cboTranslation_(cboTranslation),
      messages_(messages),
      settings_(settings),
      waitPointer_(waitPointer) {}

void KeyCatalogue::LoadList() {
    gKeyList = EmptyTable<KeyEntry>();
    for (std::string& fileName : FindFilesEndingWith(programDirectory_, kCompiledKeySuffix)) {
        // A file that can't be read or decoded is left out like one without a name: the list
        // offers only keys that can be told apart by their names.
        const Result<CompiledKey> key = ReadCompiledKey(programDirectory_ / fileName);
        if (!key) continue;
        Result<KeyHeader> header = DecodeKeyHeader(*key);
        if (!header || header->KeyName.empty()) continue;
        AddRecord(gKeyList, KeyEntry{std::move(header->KeyName), std::move(header->Version),
                                     std::move(fileName)});
    }

    cboTranslation_.Clear();
    if (IsEmptyTable(gKeyList)) return;

    for (std::size_t i = 0; i < gKeyList.size(); ++i) {
        cboTranslation_.AddItem(CatalogueEntryText(gKeyList[i]));
        const int added = cboTranslation_.NewIndex();
        cboTranslation_.SetItemData(added, static_cast<std::int32_t>(i));
        // Read for every record: the key choice raised below writes LastKey before we go on.
        const std::string lastKey =
            settings_.ReadSetting(kSettingsApplication, kSettingsSection, kLastKeySetting);
        if (lastKey == gKeyList[i].KeyName) cboTranslation_.SetListIndex(added);
    }
}

void KeyCatalogue::LoadKey(std::int32_t id) {
    if (id < 0 || static_cast<std::size_t>(id) >= gKeyList.size()) return;
    const KeyEntry entry = gKeyList[static_cast<std::size_t>(id)];
    if (IsEmptySlot(entry)) return;

    const std::filesystem::path path = programDirectory_ / entry.FileName;
    const std::string pathText = FullPathText(programDirectory_, entry.FileName);
    if (!KeyFileExists(path)) {
        messages_.ShowMessage(NotFoundMessage(pathText));
        cboTranslation_.SetListIndex(-1);
        return;
    }

    // Remembered before the file is read, so a key whose reading fails is still offered at the
    // next start.
    settings_.WriteSetting(kSettingsApplication, kSettingsSection, kLastKeySetting, entry.KeyName);

    // A key that can't be loaded leaves the one before active; the selection is cleared as for
    // a missing file, so the list never shows an entry that isn't the key in effect.
    const auto refuse = [&](const std::string& message) {
        messages_.ShowMessage(message);
        cboTranslation_.SetListIndex(-1);
    };
    const Result<CompiledKey> key = ReadCompiledKey(path);
    if (!key) return refuse(FileErrorMessage(key.error()));
    Result<std::vector<CodePair>> pairs = DecodeKeyPairs(*key);
    if (!pairs) return refuse(FileFailureMessage(pathText, "could not be loaded", pairs.error()));
    gCodePairs = std::move(*pairs);
}

void KeyCatalogue::KeyChoice() {
    const int selected = cboTranslation_.ListIndex();
    if (selected < 0 || selected >= cboTranslation_.Count()) return;
    WaitPointerGuard wait(waitPointer_);
    LoadKey(cboTranslation_.ItemData(selected));
}

}  // namespace glyphix
