#pragma once
// A table's rows: integer key -> row, iterated in the order the rows stand in the file (the level
// order, chapters, skills and packs depend on that order), looked up by key in constant time.

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace DataModule {

template <typename Row>
class TableDic {
 public:
  using Entry = std::pair<int, Row>;
  using const_iterator = typename std::vector<Entry>::const_iterator;

  // The row with `key`, or nullptr when the table has none.
  const Row* Find(int key) const {
    auto it = _index.find(key);
    return it == _index.end() ? nullptr : &_rows[it->second].second;
  }
  bool Contains(int key) const { return _index.count(key) != 0; }

  size_t size() const { return _rows.size(); }
  bool empty() const { return _rows.empty(); }
  const_iterator begin() const { return _rows.begin(); }
  const_iterator end() const { return _rows.end(); }
  // Entry by position in document order.
  const Entry& at(size_t position) const { return _rows.at(position); }

  // Appends a row; returns false (and keeps the table unchanged) when the key is already taken.
  bool Insert(int key, Row row) {
    if (_index.count(key) != 0) return false;
    _index.emplace(key, _rows.size());
    _rows.emplace_back(key, std::move(row));
    return true;
  }
  // Lets the loader change rows in place (the keys stay as they are).
  template <typename F>
  void EditRows(F&& edit) {
    for (Entry& entry : _rows) edit(static_cast<const int&>(entry.first), entry.second);
  }
  void Clear() {
    _rows.clear();
    _index.clear();
  }

 private:
  std::vector<Entry> _rows;
  std::unordered_map<int, size_t> _index;
};

}  // namespace DataModule
