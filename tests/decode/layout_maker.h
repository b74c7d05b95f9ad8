// Record layouts built by hand for the decoder's tests: items given with
// their level, type, size and offset; parents and children linked by level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "layout/record_layout.h"

class LayoutMaker {
 public:
  LayoutMaker(std::string name, int64_t size) {
    LayoutItem record;
    record.level = 1;
    record.name = std::move(name);
    record.type = DataType::kGroupItem;
    record.size = record.storage = size;
    layout_.items.push_back(record);
    layout_.min_length = layout_.max_length = size;
  }
  // An item; a picture-less item of type kGroupItem is a group.
  LayoutItem& Add(int level, std::string name, DataType type, int64_t size, int64_t offset,
                  std::string picture = "") {
    LayoutItem item;
    item.level = level;
    item.name = std::move(name);
    item.type = type;
    item.size = item.storage = size;
    item.offset = offset;
    item.picture = std::move(picture);
    item.is_signed = !item.picture.empty() && (item.picture[0] == 'S' || item.picture[0] == 's');
    layout_.items.push_back(item);
    return layout_.items.back();
  }
  LayoutItem& Occurs(int32_t min, int32_t max, std::string depending_on = "") {
    LayoutItem& item = layout_.items.back();
    item.has_occurs = true;
    item.occurs_min = min;
    item.occurs_max = max;
    item.storage = item.size * max;
    item.depending_on = std::move(depending_on);
    return item;
  }
  void Lengths(int64_t min_length, int64_t max_length) {
    layout_.min_length = min_length;
    layout_.max_length = max_length;
  }
  RecordLayout Done() {
    std::vector<int> open = {0};
    int last = 0;
    for (int i = 1; i < static_cast<int>(layout_.items.size()); ++i) {
      LayoutItem& item = layout_.items[i];
      if (item.level == 88) {  // a condition belongs to the item before it
        item.parent = last;
        layout_.items[last].children.push_back(i);
        continue;
      }
      last = i;
      int level = item.level == 66 ? 2 : item.level;
      while (open.size() > 1 && layout_.items[open.back()].level >= level) open.pop_back();
      item.parent = open.back();
      layout_.items[open.back()].children.push_back(i);
      if (item.IsGroup()) open.push_back(i);
    }
    return layout_;
  }

 private:
  RecordLayout layout_;
};
