#include "core/key_compiler.h"

#include <utility>

#include "core/directory_search.h"
#include "core/platform.h"
#include "keys/compiled_key.h"
#include "keys/key_table.h"
#include "keys/number_text.h"
#include "keys/source_key.h"

namespace glyphix {

namespace {

constexpr std::string_view kSourceKeySuffix = "eky";

}  // namespace

std::string CompilerEntryText(const KeyEntry& entry) {
    if (entry.Version.empty()) return entry.KeyName;
    return entry.KeyName + "  v" + entry.Version;
}

std::string CompiledFileName(const std::string& sourceFileName) {
    return sourceFileName.substr(0, sourceFileName.find('.')) + ".dek";
}

KeyCompiler::KeyCompiler(std::filesystem::path programDirectory, ListControl& lstKeyList,
                         MessageBox& messages)
    : programDirectory_(std::move(programDirectory)),
      lstKeyList_(lstKeyList),
      messages_(messages),
      mRawKeyList(EmptyTable<KeyEntry>()) {}

void KeyCompiler::LoadRawList() {
    mRawKeyList = EmptyTable<KeyEntry>();
    for (std::string& fileName : FindFilesEndingWith(programDirectory_, kSourceKeySuffix)) {
        // An unreadable file is left out like one without a key name.
        Result<KeyHeader> header = ReadSourceKeyHeader(programDirectory_ / fileName);
        if (!header || header->KeyName.empty()) continue;
        AddRecord(mRawKeyList, KeyEntry{std::move(header->KeyName), std::move(header->Version),
                                        std::move(fileName)});
    }

    lstKeyList_.Clear();
    if (IsEmptyTable(mRawKeyList)) return;
    for (std::size_t i = 0; i < mRawKeyList.size(); ++i) {
        lstKeyList_.AddItem(CompilerEntryText(mRawKeyList[i]));
        lstKeyList_.SetItemData(lstKeyList_.NewIndex(), static_cast<std::int32_t>(i));
    }
}

void KeyCompiler::CompileKey(std::int32_t iItemData) {
    if (iItemData < 0 || static_cast<std::size_t>(iItemData) >= mRawKeyList.size()) return;
    const KeyEntry entry = mRawKeyList[static_cast<std::size_t>(iItemData)];
    if (IsEmptySlot(entry)) return;

    const std::filesystem::path sourcePath = programDirectory_ / entry.FileName;
    const std::string sourceText = FullPathText(programDirectory_, entry.FileName);
    std::vector<CodePair> pairs = EmptyTable<CodePair>();
    if (!KeyFileExists(sourcePath)) {
        messages_.ShowMessage(NotFoundMessage(sourceText));
        lstKeyList_.SetListIndex(-1);
    } else {
        Result<std::vector<CodePair>> read = ReadSourceKeyPairs(sourcePath);
        if (!read) {
            messages_.ShowMessage(FileErrorMessage(read.error()));
            return;
        }
        pairs = std::move(*read);
    }

    if (IsEmptyTable(pairs)) {
        messages_.ShowMessage("No data found in .eky file");
        return;
    }
    // The pair factor is a signed 16-bit number, so a larger key can't be stored.
    if (pairs.size() > MaxPairsPerKey) {
        messages_.ShowMessage(sourceText + " has " +
                              GroupedNumber(static_cast<std::int64_t>(pairs.size())) +
                              " pairs, too many to compile: a key holds at most " +
                              GroupedNumber(static_cast<std::int64_t>(MaxPairsPerKey)) + " pairs.");
        return;
    }

    const Result<CompiledKey> key = BuildCompiledKey(entry.KeyName, entry.Version, pairs);
    if (!key) {
        messages_.ShowMessage(FileFailureMessage(sourceText, "could not be compiled", key.error()));
        return;
    }

    const std::string compiledName = CompiledFileName(entry.FileName);
    const Result<void> written = WriteCompiledKey(programDirectory_ / compiledName, *key);
    if (!written) {
        messages_.ShowMessage(FileErrorMessage(written.error()));
        return;
    }
    messages_.ShowMessage("Key Created: " + compiledName);
}

}  // namespace glyphix
