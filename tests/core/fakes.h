#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/key_tables.h"
#include "core/platform.h"
#include "keys/key_table.h"

namespace glyphix::testing {

// A list that keeps its entries and raises onClick when an entry is selected, as the drop-down
// list raises its Click event.
class FakeListControl : public ListControl {
public:
    struct Item {
        std::string Text;
        std::int32_t Data = 0;
    };

    void Clear() override {
        items.clear();
        listIndex = -1;
        ++clearCount;
    }
    void AddItem(const std::string& text) override { items.push_back({text, 0}); }
    int NewIndex() const override { return static_cast<int>(items.size()) - 1; }
    void SetItemData(int index, std::int32_t data) override {
        items.at(Checked(index)).Data = data;
    }
    std::int32_t ItemData(int index) const override { return items.at(Checked(index)).Data; }
    int Count() const override { return static_cast<int>(items.size()); }
    int ListIndex() const override { return listIndex; }
    void SetListIndex(int index) override {
        selections.push_back(index);
        if (index >= 0) Checked(index);
        listIndex = index;
        if (index >= 0 && onClick) onClick();
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Item& item : items)
            texts.push_back(item.Text);
        return texts;
    }
    std::vector<std::int32_t> Data() const {
        std::vector<std::int32_t> data;
        for (const Item& item : items)
            data.push_back(item.Data);
        return data;
    }

    std::vector<Item> items;
    int listIndex = -1;
    int clearCount = 0;
    // Every SetListIndex argument, in order.
    std::vector<int> selections;
    std::function<void()> onClick;

private:
    std::size_t Checked(int index) const {
        if (index < 0 || index >= Count()) throw std::out_of_range("list index out of range");
        return static_cast<std::size_t>(index);
    }
};

class FakeMessageBox : public MessageBox {
public:
    void ShowMessage(std::string_view utf8Text) override { texts.emplace_back(utf8Text); }
    std::vector<std::string> texts;
};

class InMemorySettingsStore : public SettingsStore {
public:
    std::string ReadSetting(std::string_view application, std::string_view section,
                            std::string_view name) override {
        const auto found = values.find(Key(application, section, name));
        return found == values.end() ? std::string() : found->second;
    }
    void WriteSetting(std::string_view application, std::string_view section, std::string_view name,
                      const std::string& value) override {
        values[Key(application, section, name)] = value;
        ++writeCount;
    }

    using ValueKey = std::tuple<std::string, std::string, std::string>;
    static ValueKey Key(std::string_view application, std::string_view section,
                        std::string_view name) {
        return {std::string(application), std::string(section), std::string(name)};
    }

    std::map<ValueKey, std::string> values;
    int writeCount = 0;
};

class CountingWaitPointer : public WaitPointer {
public:
    void SetWait() override {
        ++setCount;
        ++depth;
    }
    void Restore() override {
        ++restoreCount;
        --depth;
    }
    int setCount = 0;
    int restoreCount = 0;
    int depth = 0;
};

// Back to the state at program start, so that no test sees another's tables.
inline void ResetKeyTables() {
    gKeyList = EmptyTable<KeyEntry>();
    gCodePairs = EmptyTable<CodePair>();
}

}  // namespace glyphix::testing
