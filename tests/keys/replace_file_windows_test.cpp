// The Windows side of the file replacement and of folder trust, under Windows
// or Wine.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "keys/folder_trust.h"
#include "keys/replace_file.h"
#include "keys/utf8_path.h"
#include "keys/windows_text.h"
#include "temp_dir.h"

namespace glyphix {
namespace {

namespace fs = std::filesystem;
using testing::TempDirTest;

class WindowsReplaceFile : public TempDirTest {
protected:
    // The names in the test's folder, UTF-8, that start with a dot: temporaries.
    std::vector<std::string> Hidden() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(Path("")))
            if (const std::string name = entry.path().filename().string(); name.front() == '.') {
                names.push_back(name);
            }
        return names;
    }
};

TEST_F(WindowsReplaceFile, WritesANewFileAndReplacesAnOldOneLeavingNoTemporary) {
    const fs::path path = Path("Leet.dek");
    ASSERT_TRUE(ReplaceFile(path, "first"));
    EXPECT_EQ(ReadFile(path), "first");
    ASSERT_TRUE(ReplaceFile(path, std::string(100000, 'x')));
    EXPECT_EQ(ReadFile(path), std::string(100000, 'x'));
    ASSERT_TRUE(ReplaceFile(path, ""));
    EXPECT_EQ(ReadFile(path), "");
    EXPECT_TRUE(Hidden().empty());
}

// Line ends are bytes like any other: nothing turns "\n" into "\r\n".
TEST_F(WindowsReplaceFile, BytesGoOutExactlyAsGiven) {
    const std::string bytes("a\nb\r\nc\x1a\0d", 10);
    ASSERT_TRUE(ReplaceFile(Path("bytes.dek"), bytes));
    EXPECT_EQ(ReadFile(Path("bytes.dek")), bytes);
}

TEST_F(WindowsReplaceFile, NamesInOtherScriptsReachTheSystemAsTheyAre) {
    const std::string name = "Ключ ß 鍵 😀.dek";
    const fs::path path = Path("") / PathFromUtf8(name);
    ASSERT_TRUE(ReplaceFile(path, "bytes"));
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(path.filename().string(), name);
    EXPECT_EQ(ReadFile(path), "bytes");
    EXPECT_TRUE(Hidden().empty());
}

TEST_F(WindowsReplaceFile, ARefusedTargetIsLeftAsItWas) {
    // A key its owner made read-only.
    const fs::path readOnly = WriteFile("ReadOnly.dek", "old");
    ASSERT_NE(::SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY), 0);
    const Result<void> refused = ReplaceFile(readOnly, "new");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().Message, "can't open " + readOnly.string() + ": Permission denied");
    ::SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadFile(readOnly), "old");

    fs::create_directory(Path("Folder.dek"));
    const Result<void> folder = ReplaceFile(Path("Folder.dek"), "new");
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().Message,
              "can't open " + Path("Folder.dek").string() + ": Is a directory");
    EXPECT_TRUE(fs::is_directory(Path("Folder.dek")));

    const Result<void> noFolder = ReplaceFile(Path("missing") / "Leet.dek", "new");
    ASSERT_FALSE(noFolder);
    EXPECT_NE(noFolder.error().Message.find("No such file or directory"), std::string::npos)
        << noFolder.error().Message;
    EXPECT_TRUE(Hidden().empty());
}

// A link at the end of the path stays a link, and the file it names takes the bytes, as on
// Linux. Making a link takes a privilege (or developer mode) that not every account has; under
// Wine, scripts/windows/test_cli.sh checks the same through a link made on the Linux side.
TEST_F(WindowsReplaceFile, ALinkStaysALinkAndItsFileIsReplaced) {
    const fs::path target = WriteFile("Real.dek", "old");
    const fs::path link = Path("Link.dek");
    // Wine 8 answers that it made the link and makes none.
    if (::CreateSymbolicLinkW(link.c_str(), target.c_str(),
                              SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) == 0 ||
        ::GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES) {
        GTEST_SKIP() << "no link can be made here: " << ::GetLastError();
    }
    ASSERT_TRUE(ReplaceFile(link, "new"));
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_NE(::GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    EXPECT_EQ(ReadFile(link), "new");
    EXPECT_TRUE(Hidden().empty());

    // A link that leads nowhere is refused; nothing is made where it points.
    const fs::path dangling = Path("Dangling.dek");
    ASSERT_NE(::CreateSymbolicLinkW(dangling.c_str(), Path("Nowhere.dek").c_str(),
                                    SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE),
              0);
    const Result<void> refused = ReplaceFile(dangling, "new");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().Message,
              "can't open " + dangling.string() + ": it is a link that leads nowhere");
    EXPECT_FALSE(fs::exists(Path("Nowhere.dek")));
}

// A device can't be renamed over; it takes the bytes as they come.
TEST_F(WindowsReplaceFile, ADeviceIsWrittenInPlace) {
    Result<FileReplacement> device = FileReplacement::Begin("NUL");
    ASSERT_TRUE(device) << device.error().Message;
    EXPECT_TRUE(device->InPlace());
    ASSERT_TRUE(device->Write("bytes"));
    EXPECT_TRUE(device->Commit());
}

TEST_F(WindowsReplaceFile, AnUnfinishedReplacementKeepsTheOldFile) {
    const fs::path path = WriteFile("Leet.dek", "old");
    {
        Result<FileReplacement> replacement = FileReplacement::Begin(path);
        ASSERT_TRUE(replacement) << replacement.error().Message;
        ASSERT_TRUE(replacement->Write("half of the n"));
        EXPECT_EQ(Hidden().size(), 1u);
    }
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_TRUE(Hidden().empty());
}

// What the console's Ctrl+C handler does before the program ends: the temporary goes, the old
// file stays. That the temporary is gone once the program has ended, Wine shows only across
// processes: scripts/windows/test_cli.sh ends glyphix-cli.exe with Ctrl+C during --output.
TEST_F(WindowsReplaceFile, TheTemporaryInProgressIsRemovedOnRequest) {
    const fs::path path = WriteFile("Leet.dek", "old");
    {
        Result<FileReplacement> replacement = FileReplacement::Begin(path);
        ASSERT_TRUE(replacement) << replacement.error().Message;
        ASSERT_TRUE(replacement->Write("new"));
        ASSERT_EQ(Hidden().size(), 1u);
        RemoveTemporaryInProgress();
        EXPECT_EQ(ReadFile(path), "old");
    }
    EXPECT_TRUE(Hidden().empty());
    // The next replacement of the file is not hindered.
    ASSERT_TRUE(ReplaceFile(path, "newer"));
    EXPECT_EQ(ReadFile(path), "newer");
}

// A temporary whose writer was killed is held by no one and goes at the next
// replacement; one that a writer holds stays.
TEST_F(WindowsReplaceFile, StaleTemporariesGoAndLiveOnesStay) {
    const fs::path stale = WriteFile(".Other.dek.glyphix.AbC123", "killed writer");
    const fs::path earlier = WriteFile(".Leet.dek.Xy7890", "an earlier build's");
    const fs::path mine = WriteFile(".mine.txt", "the user's own");
    Result<FileReplacement> live = FileReplacement::Begin(Path("Live.dek"));
    ASSERT_TRUE(live) << live.error().Message;
    ASSERT_TRUE(ReplaceFile(Path("Leet.dek"), "new"));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(fs::exists(earlier));
    EXPECT_TRUE(fs::exists(mine));
    EXPECT_EQ(Hidden().size(), 2u);  // the user's file and the live temporary
    ASSERT_TRUE(live->Commit());
    EXPECT_EQ(ReadFile(Path("Live.dek")), "");
}

TEST_F(WindowsReplaceFile, ABatchPutsEveryFileInPlace) {
    WriteFile("A.dek", "old a");
    ReplacementBatch batch;
    ASSERT_TRUE(batch.Add(Path("A.dek"), "new a"));
    ASSERT_TRUE(batch.Add(Path("B.dek"), "new b"));
    EXPECT_EQ(batch.Pending(), 2u);
    for (const Result<void>& outcome : batch.Commit())
        EXPECT_TRUE(outcome);
    EXPECT_EQ(ReadFile(Path("A.dek")), "new a");
    EXPECT_EQ(ReadFile(Path("B.dek")), "new b");
    EXPECT_TRUE(Hidden().empty());
}

// A folder whose access list lets Everyone add files could have keys planted in
// it.
TEST_F(WindowsReplaceFile, AFolderThatEveryoneMayWriteIsRefused) {
    EXPECT_FALSE(FindUntrustedFolder(Path("")));
    const fs::path shared = Path("shared");
    fs::create_directory(shared);
    PSID everyone = nullptr;
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    ASSERT_NE(
        ::AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone),
        0);
    EXPLICIT_ACCESSW access{};
    access.grfAccessPermissions = FILE_ADD_FILE | FILE_LIST_DIRECTORY;
    access.grfAccessMode = GRANT_ACCESS;
    access.grfInheritance = NO_INHERITANCE;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    access.Trustee.ptstrName = static_cast<LPWSTR>(everyone);
    PACL before = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(::GetNamedSecurityInfoW(shared.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                      nullptr, nullptr, &before, nullptr, &descriptor),
              ERROR_SUCCESS);
    PACL after = nullptr;
    ASSERT_EQ(::SetEntriesInAclW(1, &access, before, &after), ERROR_SUCCESS);
    std::wstring name = shared.native();
    ASSERT_EQ(::SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                      nullptr, nullptr, after, nullptr),
              ERROR_SUCCESS);
    ::LocalFree(after);
    ::LocalFree(descriptor);
    ::FreeSid(everyone);

    const std::optional<UntrustedFolder> untrusted = FindUntrustedFolder(shared);
    ASSERT_TRUE(untrusted);
    EXPECT_EQ(untrusted->Danger, FolderDanger::AnyoneCanWrite);
    const Result<void> refused = ReplaceFile(shared / "Leet.dek", "new");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().Message.find("can be written by anyone"), std::string::npos)
        << refused.error().Message;
    EXPECT_FALSE(fs::exists(shared / "Leet.dek"));
}

}  // namespace
}  // namespace glyphix
