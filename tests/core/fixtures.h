#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "core/key_catalogue.h"
#include "core/key_compiler.h"
#include "core/key_tables.h"
#include "core/platform.h"
#include "fakes.h"
#include "temp_program_directory.h"

namespace glyphix::testing {

// Each test starts with the key tables as they are at program start and leaves them so, so that
// no test sees another's.
class KeyTablesTest : public ::testing::Test {
protected:
    KeyTablesTest() { ResetKeyTables(); }
    ~KeyTablesTest() override { ResetKeyTables(); }
};

// The catalogue over a program directory of its own, with the main window's controls faked:
// selecting an entry of cboTranslation raises KeyChoice, as the window's Click event does.
class CatalogueTest : public KeyTablesTest {
protected:
    CatalogueTest() {
        cboTranslation_.OnClick = [this] { catalogue_.KeyChoice(); };
    }

    // The key remembered as loaded last, under the names the program itself uses.
    void SetLastKey(const std::string& name) {
        settings_.Values[InMemorySettingsStore::Key("Glyphix!", "Settings", "LastKey")] = name;
    }
    std::string LastKey() { return settings_.ReadSetting("Glyphix!", "Settings", "LastKey"); }
    // The list entry whose text is text, -1 when there is none.
    int EntryOf(const std::string& text) const {
        const auto texts = cboTranslation_.Texts();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (texts[i] == text) return static_cast<int>(i);
        }
        return -1;
    }

    TempProgramDirectory dir_;
    FakeListControl cboTranslation_;
    FakeMessageBox messages_;
    InMemorySettingsStore settings_;
    CountingWaitPointer pointer_;
    KeyCatalogue catalogue_{dir_.Path(), cboTranslation_, messages_, settings_, pointer_};
};

// The row of lstKeyList that lists the source key fileName, -1 when none does.
inline int RowOfSource(const KeyCompiler& compiler, const ListControl& lstKeyList,
                       const std::string& fileName) {
    const auto& raw = compiler.RawKeyList();
    for (int i = 0; i < lstKeyList.Count(); ++i) {
        if (raw.at(static_cast<std::size_t>(lstKeyList.ItemData(i))).FileName == fileName) return i;
    }
    return -1;
}

}  // namespace glyphix::testing
