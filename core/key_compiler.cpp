#include "core/key_compiler.h"

#include <utility>

#include "core/directory_search.h"
#include "core/key_check.h"
#include "core/key_listing.h"
#include "core/key_scan.h"
#include "core/key_tables.h"
#include "core/messages.h"
#include "core/platform.h"
#include "keys/compiled_key.h"
#include "keys/key_code.h"
#include "keys/replace_file.h"
#include "keys/source_key.h"
#include "keys/utf8_path.h"

namespace glyphix {

std::string CompilerEntryText(const KeyEntry& entry) {
    if (entry.Version.empty()) return entry.KeyName;
    return entry.KeyName + "  v" + entry.Version;
}

std::string CompiledFileName(const std::string& sourceFileName) {
    // Without a '.' find gives npos and substr keeps the whole name; 'Leet.v2.eky' gives
    // 'Leet.dek'.
    return sourceFileName.substr(0, sourceFileName.find('.')) + ".dek";
}

BuiltKey BuildSourceKey(const std::filesystem::path& sourcePath, const KeyHeader& header) {
    const std::string sourceText = sourcePath.string();
    BuiltKey built;
    CompileOutcome& outcome = built.Outcome;
    outcome.CompiledFileName = CompiledFileName(sourcePath.filename().string());
    const auto finish = [&](CompileStatus status, std::string message) {
        outcome.Status = status;
        outcome.Message = std::move(message);
        return std::move(built);
    };

    if (!KeyFileExists(sourcePath)) {
        return finish(CompileStatus::SourceMissing, NotFoundMessage(sourceText));
    }
    Result<SourceKeyPairs> read = ReadSourceKeyPairs(sourcePath);
    if (!read) return finish(CompileStatus::Unreadable, FileErrorMessage(read.error()));
    // The check's own rules decide what can't be compiled, so that glyphix-cli check reports
    // whatever a compile refuses; the name and version are those the list read.
    read->Header = header;
    if (const std::optional<KeyProblem> refusal = CompileRefusal(*read)) {
        switch (refusal->Cause) {
            case ProblemCause::UnstorableCharacter:
                if (read->Unstorable) {
                    return finish(CompileStatus::Unstorable,
                                  UnstorableCharacterMessage(sourceText, *read->Unstorable));
                }
                // The larger the key, the lower the largest character it holds.
                if (const std::optional<PairCharacter> beyond =
                        FirstUnstorableCharacter(read->Pairs)) {
                    const std::size_t line =
                        beyond->Pair < read->PairLines.size() ? read->PairLines[beyond->Pair] : 0;
                    return finish(CompileStatus::Unstorable,
                                  CharacterBeyondKeyMessage(sourceText, line, beyond->Character,
                                                            read->Pairs.size()));
                }
                return finish(CompileStatus::Unstorable,
                              NotCompiledMessage(sourceText, Error{refusal->Message}));
            case ProblemCause::NoPairs:
                return finish(CompileStatus::NoPairs, std::string(kNoDataMessage));
            // The pair factor is a signed 16-bit number, so a larger key can't be stored; the
            // reader keeps no more pairs than that and counts the rest.
            case ProblemCause::TooManyPairs:
                return finish(CompileStatus::TooManyPairs,
                              TooManyPairsMessage(sourceText, read->PairCount));
            default:
                return finish(CompileStatus::NotCoded,
                              NotCompiledMessage(sourceText, Error{refusal->Message}));
        }
    }
    const std::vector<CodePair>& pairs = read->Pairs;

    const Result<CompiledKey> key = BuildCompiledKey(header.KeyName, header.Version, pairs);
    if (!key) return finish(CompileStatus::NotCoded, NotCompiledMessage(sourceText, key.error()));

    built.Bytes = SerializeCompiledKey(*key);
    outcome.PairCount = pairs.size();
    return finish(CompileStatus::Created, KeyCreatedMessage(outcome.CompiledFileName));
}

CompileOutcome WrittenOutcome(CompileOutcome built, const Result<void>& written) {
    if (!built.Created() || written) return built;
    built.Status = CompileStatus::NotWritten;
    built.Message = FileErrorMessage(written.error());
    built.PairCount = 0;
    return built;
}

CompileOutcome CompileSourceKey(const std::filesystem::path& sourcePath, const KeyHeader& header,
                                const std::filesystem::path& targetDirectory) {
    BuiltKey built = BuildSourceKey(sourcePath, header);
    if (!built.Outcome.Created()) return std::move(built.Outcome);
    const Result<void> written =
        ReplaceFile(targetDirectory / PathFromUtf8(built.Outcome.CompiledFileName), built.Bytes);
    return WrittenOutcome(std::move(built.Outcome), written);
}

// Holds references to the list and the message box, so both must outlive this object.
KeyCompiler::KeyCompiler(std::filesystem::path programDirectory, ListControl& lstKeyList,
                         MessageBox& messages)
    : programDirectory_(std::move(programDirectory)),
      lstKeyList_(lstKeyList),
      messages_(messages),
      mRawKeyList(EmptyTable<KeyEntry>()) {}

std::size_t KeyCompiler::LoadRawList() {
    mRawKeyList = EmptyTable<KeyEntry>();
    const std::vector<KeyEntry> found = ScanSourceKeys(programDirectory_);
    for (const KeyEntry& entry : found)
        AddRecord(mRawKeyList, entry);

    // The table and the list are rebuilt together, because the list's item data are used as
    // indexes into the table.
    ListKeyRecords(lstKeyList_, mRawKeyList, CompilerEntryText);
    return found.size();
}

CompileOutcome KeyCompiler::CompileKey(std::int32_t iItemData) {
    if (iItemData < 0 || static_cast<std::size_t>(iItemData) >= mRawKeyList.size()) return {};
    const KeyEntry entry = mRawKeyList[static_cast<std::size_t>(iItemData)];
    if (IsEmptySlot(entry)) return {};

    CompileOutcome outcome =
        CompileSourceKey(programDirectory_ / PathFromUtf8(entry.FileName),
                         KeyHeader{entry.KeyName, entry.Version}, programDirectory_);
    messages_.ShowMessage(outcome.Message);
    if (outcome.Status == CompileStatus::SourceMissing) {
        lstKeyList_.SetListIndex(-1);
        // Nothing could be read, so the compile ends as for a key without pairs.
        messages_.ShowMessage(kNoDataMessage);
    }
    return outcome;
}

}  // namespace glyphix
