#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/platform.h"

namespace glyphix::testing {

// A list that keeps its entries and raises onClick when an entry is selected, as the drop-down
// list raises its Click event. With SortsByText each entry goes in after those whose text is not
// greater, as a list that shows its entries sorted moves the ones added before.
class FakeListControl : public ListControl {
public:
    struct Item {
        std::string Text;
        std::int32_t Data = 0;
    };

    // Drops the selection without raising OnClick. Selections and ClearCount survive, so a test
    // can look back across several reloads.
    void Clear() override {
        Items.clear();
        CurrentIndex = -1;
        newIndex_ = -1;
        ++ClearCount;
    }
    void AddItem(const std::string& text) override {
        auto at = Items.end();
        if (SortsByText) {
            // The first greater text marks the place, so equal texts keep the order they were
            // added in: "b" added to "a", "b", "c" lands at index 2.
            at = std::find_if(Items.begin(), Items.end(),
                              [&text](const Item& item) { return text < item.Text; });
        }
        // Inserting can invalidate the iterator at, so the index is taken from the iterator that
        // insert returns.
        const auto added = Items.insert(at, Item{text, 0});
        newIndex_ = static_cast<int>(added - Items.begin());
    }
    int NewIndex() const override { return newIndex_; }
    void SetItemData(int index, std::int32_t data) override {
        Items.at(Checked(index)).Data = data;
    }
    std::int32_t ItemData(int index) const override { return Items.at(Checked(index)).Data; }
    int Count() const override { return static_cast<int>(Items.size()); }
    int ListIndex() const override { return CurrentIndex; }
    void SetListIndex(int index) override {
        // Recorded before the range check, so a refused index shows up here too.
        Selections.push_back(index);
        if (index >= 0) Checked(index);
        CurrentIndex = index;
        // CurrentIndex is already set, so the handler can read the new selection. Choosing the
        // same entry again raises OnClick again, and a negative index deselects silently.
        if (index >= 0 && OnClick) OnClick();
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Item& item : Items)
            texts.push_back(item.Text);
        return texts;
    }
    std::vector<std::int32_t> Data() const {
        std::vector<std::int32_t> data;
        for (const Item& item : Items)
            data.push_back(item.Data);
        return data;
    }

    std::vector<Item> Items;
    int CurrentIndex = -1;
    int ClearCount = 0;
    // Every SetListIndex argument, in order.
    std::vector<int> Selections;
    std::function<void()> OnClick;
    bool SortsByText = false;

private:
    int newIndex_ = -1;

    std::size_t Checked(int index) const {
        if (index < 0 || index >= Count()) throw std::out_of_range("list index out of range");
        return static_cast<std::size_t>(index);
    }
};

class FakeMessageBox : public MessageBox {
public:
    void ShowMessage(std::string_view utf8Text) override { Texts.emplace_back(utf8Text); }
    std::vector<std::string> Texts;
};

class InMemorySettingsStore : public SettingsStore {
public:
    std::string ReadSetting(std::string_view application, std::string_view section,
                            std::string_view name) override {
        // Looking up with find adds no entry, and a missing setting reads the same as one stored
        // empty.
        const auto found = Values.find(Key(application, section, name));
        return found == Values.end() ? std::string() : found->second;
    }
    void WriteSetting(std::string_view application, std::string_view section, std::string_view name,
                      const std::string& value) override {
        Values[Key(application, section, name)] = value;
        ++WriteCount;
    }

    using ValueKey = std::tuple<std::string, std::string, std::string>;
    static ValueKey Key(std::string_view application, std::string_view section,
                        std::string_view name) {
        return {std::string(application), std::string(section), std::string(name)};
    }

    std::map<ValueKey, std::string> Values;
    int WriteCount = 0;
};

class CountingWaitPointer : public WaitPointer {
public:
    void SetWait() override {
        ++SetCount;
        ++Depth;
    }
    void Restore() override {
        ++RestoreCount;
        --Depth;
    }
    int SetCount = 0;
    int RestoreCount = 0;
    // Back at 0 once each SetWait has been matched by a Restore.
    int Depth = 0;
};

}  // namespace glyphix::testing
