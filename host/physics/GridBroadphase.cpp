#include "host/physics/GridBroadphase.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Vintrel::Host::Physics {
namespace {

// Cell coordinates are kept within 21 bits each so that three fit one key.
constexpr int kCellLimit = (1 << 20) - 1;
// A collider over more cells than this is cheaper to keep in the list of large ones.
constexpr double kLargeCells = 27;

// `perCell` is the reciprocal of the cell size: queries and updates map boxes to cells the
// same way, so a multiplication serves as well as a division.
int CellOf(float v, float perCell) {
    const float c = v * perCell;
    if (!(c > -kCellLimit))
        return -kCellLimit;  // also NaN
    if (c > kCellLimit)
        return kCellLimit;
    // The floor of c, without a call: within the limits the conversion is exact and rounds
    // towards zero, which a negative fraction undoes.
    const int truncated = static_cast<int>(c);
    return truncated - (c < static_cast<float>(truncated) ? 1 : 0);
}

// Colliders a new cell has room for: a stretch of stack and the track's elements beside it.
constexpr std::size_t kCellRoom = 8;

constexpr std::uint64_t kEmptyKey = ~std::uint64_t{0};  // no cell has all bits set

std::uint64_t Mix(std::uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    return k;
}

}  // namespace

const std::vector<std::uint32_t>* GridBroadphase::FindCell(std::uint64_t key) const {
    if (keys_.empty())
        return nullptr;
    const std::size_t mask = keys_.size() - 1;
    for (std::size_t i = Mix(key) & mask;; i = (i + 1) & mask) {
        if (keys_[i] == key)
            return &cells_[lists_[i]];
        if (keys_[i] == kEmptyKey)
            return nullptr;
    }
}

std::vector<std::uint32_t>& GridBroadphase::CellAt(std::uint64_t key) {
    if (!keys_.empty()) {
        const std::size_t mask = keys_.size() - 1;
        for (std::size_t i = Mix(key) & mask; keys_[i] != kEmptyKey; i = (i + 1) & mask) {
            if (keys_[i] == key)
                return cells_[lists_[i]];
        }
    }
    // A new key: the storage of a cell that went empty, if there is one still empty.
    std::optional<std::uint32_t> reuse;
    while (!reuse && !emptied_.empty()) {
        const std::uint32_t cell = emptied_.back();
        emptied_.pop_back();
        listedEmpty_[cell] = 0;
        if (cells_[cell].empty()) {
            EraseKey(cellKeys_[cell]);
            reuse = cell;
        }
    }
    if (!reuse && (cells_.size() + 1) * 2 > keys_.size()) {
        // Keep the table at most half full; it holds every cell ever made, so it only grows.
        std::vector<std::uint64_t> oldKeys(std::max<std::size_t>(64, keys_.size() * 2), kEmptyKey);
        std::vector<std::uint32_t> oldLists(oldKeys.size());
        oldKeys.swap(keys_);
        oldLists.swap(lists_);
        const std::size_t mask = keys_.size() - 1;
        for (std::size_t j = 0; j < oldKeys.size(); ++j) {
            if (oldKeys[j] == kEmptyKey)
                continue;
            std::size_t i = Mix(oldKeys[j]) & mask;
            while (keys_[i] != kEmptyKey)
                i = (i + 1) & mask;
            keys_[i] = oldKeys[j];
            lists_[i] = oldLists[j];
        }
    }
    const std::size_t mask = keys_.size() - 1;
    std::size_t i = Mix(key) & mask;
    while (keys_[i] != kEmptyKey)
        i = (i + 1) & mask;
    keys_[i] = key;
    if (reuse) {
        lists_[i] = *reuse;
        cellKeys_[*reuse] = key;
        return cells_[*reuse];
    }
    lists_[i] = static_cast<std::uint32_t>(cells_.size());
    cellKeys_.push_back(key);
    listedEmpty_.push_back(0);
    // Room for a crowded cell from the start, as its storage passes from cell to cell, and for
    // every cell to empty in one frame.
    cells_.emplace_back().reserve(kCellRoom);
    if (emptied_.capacity() < cells_.size())
        emptied_.reserve(2 * cells_.size());
    return cells_.back();
}

void GridBroadphase::EraseKey(std::uint64_t key) {
    const std::size_t mask = keys_.size() - 1;
    std::size_t gap = Mix(key) & mask;
    while (keys_[gap] != key)
        gap = (gap + 1) & mask;
    for (std::size_t j = (gap + 1) & mask; keys_[j] != kEmptyKey; j = (j + 1) & mask) {
        // A key stays where it is when its home lies after the gap, up to where it sits
        // (going round the end of the table); otherwise the gap would hide it from lookups.
        const std::size_t home = Mix(keys_[j]) & mask;
        const bool stays = gap <= j ? (gap < home && home <= j) : (gap < home || home <= j);
        if (stays)
            continue;
        keys_[gap] = keys_[j];
        lists_[gap] = lists_[j];
        gap = j;
    }
    keys_[gap] = kEmptyKey;
}

GridBroadphase::Range GridBroadphase::RangeOf(const Aabb& box) const {
    return {CellOf(box.min.x, perCell_), CellOf(box.min.y, perCell_), CellOf(box.min.z, perCell_),
            CellOf(box.max.x, perCell_), CellOf(box.max.y, perCell_), CellOf(box.max.z, perCell_)};
}

bool GridBroadphase::IsLarge(const Range& r) {
    return (double(r.x1) - r.x0 + 1) * (double(r.y1) - r.y0 + 1) * (double(r.z1) - r.z0 + 1) >
           kLargeCells;
}

std::uint64_t GridBroadphase::CellKey(int x, int y, int z) {
    auto bits = [](int v) { return static_cast<std::uint64_t>(v + kCellLimit) & 0x1FFFFF; };
    return bits(x) << 42 | bits(y) << 21 | bits(z);
}

void GridBroadphase::Link(std::uint32_t slot) {
    Entry& e = entries_[slot];
    e.large = IsLarge(e.range);
    if (e.large) {
        large_.push_back(slot);
        return;
    }
    ++smallCount_;
    for (int x = e.range.x0; x <= e.range.x1; ++x) {
        for (int y = e.range.y0; y <= e.range.y1; ++y) {
            for (int z = e.range.z0; z <= e.range.z1; ++z) {
                CellAt(CellKey(x, y, z)).push_back(slot);
            }
        }
    }
}

void GridBroadphase::Unlink(std::uint32_t slot) {
    Entry& e = entries_[slot];
    if (e.large) {
        large_.erase(std::find(large_.begin(), large_.end(), slot));
        return;
    }
    --smallCount_;
    for (int x = e.range.x0; x <= e.range.x1; ++x) {
        for (int y = e.range.y0; y <= e.range.y1; ++y) {
            for (int z = e.range.z0; z <= e.range.z1; ++z) {
                const std::uint64_t key = CellKey(x, y, z);
                std::vector<std::uint32_t>& list = CellAt(key);
                *std::find(list.begin(), list.end(), slot) = list.back();
                list.pop_back();
                if (list.empty()) {
                    const auto cell = static_cast<std::uint32_t>(&list - cells_.data());
                    if (!listedEmpty_[cell]) {
                        listedEmpty_[cell] = 1;
                        emptied_.push_back(cell);
                    }
                }
            }
        }
    }
}

void GridBroadphase::Insert(std::uint32_t slot, const Aabb& box) {
    if (slot >= entries_.size())
        entries_.resize(slot + 1);
    Entry& e = entries_[slot];
    e.box = box;
    e.range = RangeOf(box);
    e.present = true;
    Link(slot);
}

void GridBroadphase::Update(std::uint32_t slot, const Aabb& box) {
    Entry& e = entries_[slot];
    e.box = box;
    const Range range = RangeOf(box);
    if (range == e.range)
        return;
    Unlink(slot);
    e.range = range;
    Link(slot);
}

void GridBroadphase::Remove(std::uint32_t slot) {
    Unlink(slot);
    entries_[slot].present = false;
}

}  // namespace Vintrel::Host::Physics
