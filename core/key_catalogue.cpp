#include "core/key_catalogue.h"

#include <utility>

#include "core/directory_search.h"
#include "core/key_listing.h"
#include "core/key_scan.h"
#include "core/key_tables.h"
#include "core/messages.h"
#include "core/platform.h"
#include "keys/compiled_key.h"
#include "keys/utf8_path.h"

namespace glyphix {

namespace {

// The index of the entry of list whose item data is record, or -1 when none is.
int EntryOfRecord(const ListControl& list, std::int32_t record) {
    for (int entry = 0; entry < list.Count(); ++entry) {
        if (list.ItemData(entry) == record) return entry;
    }
    return -1;
}

}  // namespace

std::string CatalogueEntryText(const KeyEntry& entry) {
    if (entry.Version.empty()) return entry.KeyName;
    return entry.KeyName + " v" + entry.Version;
}

Result<std::vector<CodePair>> ReadKeyPairs(const std::filesystem::path& path) {
    Result<Result<std::vector<CodePair>>> read = ReadDecodedKeyPairs(path);
    if (!read) return Error{FileErrorMessage(read.error())};
    Result<std::vector<CodePair>>& pairs = *read;
    if (!pairs) return Error{NotLoadedMessage(path.string(), pairs.error())};
    // A pair without a plain side applies neither way, and left in front it would make the
    // active key look unloaded: such pairs go, so every key translates alike everywhere.
    std::erase_if(*pairs, [](const CodePair& pair) { return pair.FromText.empty(); });
    if (pairs->empty()) {
        return Error{NotLoadedMessage(path.string(), Error{"none of its pairs has a plain side"})};
    }
    return std::move(pairs);
}

KeyCatalogue::KeyCatalogue(std::filesystem::path programDirectory, ListControl& cboTranslation,
                           MessageBox& messages, SettingsStore& settings, WaitPointer& waitPointer)
    : programDirectory_(std::move(programDirectory)),
      cboTranslation_(cboTranslation),
      messages_(messages),
      settings_(settings),
      waitPointer_(waitPointer) {}

std::size_t KeyCatalogue::LoadList() {
    gKeyList = EmptyTable<KeyEntry>();
    const std::vector<KeyEntry> found = ScanCompiledKeys(programDirectory_);
    for (const KeyEntry& entry : found)
        AddRecord(gKeyList, entry);

    // Every entry named like the last key would be chosen in turn, each loading its key, and the
    // last record of them would stay chosen: only that one is chosen, once the list is whole. A
    // list that sorts its entries moves earlier ones as later ones go in, so the entry is found
    // again by its item data, never by where it was added.
    const std::string lastKey =
        settings_.ReadSetting(kSettingsApplication, kSettingsSection, kLastKeySetting);
    std::int32_t lastRecord = -1;
    for (std::size_t i = 0; i < gKeyList.size(); ++i) {
        if (!IsEmptySlot(gKeyList[i]) && gKeyList[i].KeyName == lastKey) {
            lastRecord = static_cast<std::int32_t>(i);
        }
    }
    ListKeyRecords(cboTranslation_, gKeyList, CatalogueEntryText);
    if (lastRecord >= 0) {
        if (const int entry = EntryOfRecord(cboTranslation_, lastRecord); entry >= 0) {
            cboTranslation_.SetListIndex(entry);
        }
    }
    return found.size();
}

LoadOutcome KeyCatalogue::LoadKey(std::int32_t id) {
    if (id < 0 || static_cast<std::size_t>(id) >= gKeyList.size()) return {};
    const KeyEntry entry = gKeyList[static_cast<std::size_t>(id)];
    if (IsEmptySlot(entry)) return {};

    // A key that can't be loaded leaves the one before active; the selection is cleared, so the
    // list never shows an entry that isn't the key in effect.
    const auto refuse = [&](LoadStatus status, std::string message) {
        messages_.ShowMessage(message);
        cboTranslation_.SetListIndex(-1);
        return LoadOutcome{status, std::move(message)};
    };
    const std::filesystem::path path = programDirectory_ / PathFromUtf8(entry.FileName);
    if (!KeyFileExists(path)) {
        return refuse(LoadStatus::NotFound,
                      NotFoundMessage(FullPathText(programDirectory_, entry.FileName)));
    }

    // Remembered before the file is read, so a key whose reading fails is still offered at the
    // next start.
    settings_.WriteSetting(kSettingsApplication, kSettingsSection, kLastKeySetting, entry.KeyName);

    Result<std::vector<CodePair>> pairs = ReadKeyPairs(path);
    if (!pairs) return refuse(LoadStatus::NotLoaded, pairs.error().Message);
    gCodePairs = std::move(*pairs);
    return LoadOutcome{LoadStatus::Loaded, {}};
}

void KeyCatalogue::KeyChoice() {
    const int selected = cboTranslation_.ListIndex();
    if (selected < 0 || selected >= cboTranslation_.Count()) return;
    WaitPointerGuard wait(waitPointer_);
    // The message box has told the user of a failure; the key in effect stays as it was.
    static_cast<void>(LoadKey(cboTranslation_.ItemData(selected)));
}

}  // namespace glyphix
