#pragma once
// Finds the colliders whose boxes meet a box: a hashed grid of cells for the many small
// colliders of a level (cones, gates) and a plain list for the few large ones (the track,
// planes). Cheap to update when most colliders move a little every frame.

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/Vector3.h"

namespace Vintrel::Host::Physics {

struct Aabb {
    Vector3 min;
    Vector3 max;
};

inline bool Overlaps(const Aabb& a, const Aabb& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

class GridBroadphase {
public:
    explicit GridBroadphase(float cellSize = 4.0f) : perCell_(1 / cellSize) {}

    // A collider may be tagged (the scene tags its triggers) for QueryAroundTagged.
    void Insert(std::uint32_t slot, const Aabb& box, bool tagged = false);
    void Update(std::uint32_t slot, const Aabb& box);
    // Takes the box of a collider in the grid that stays in the cells it is in (what Update
    // does then) and says so; anything else is left as it was.
    bool MoveWithin(std::uint32_t slot, const Aabb& box) {
        if (slot >= placed_.size() || !placed_[slot].present || !Within(box, placed_[slot].range))
            return false;
        entries_[slot].box = box;
        return true;
    }
    void Remove(std::uint32_t slot);
    void SetTagged(std::uint32_t slot, bool tagged);
    const Aabb& BoxOf(std::uint32_t slot) const { return entries_[slot].box; }

    // Calls visit(slot) once for every collider whose box overlaps `box`.
    template <class Visit>
    void Query(const Aabb& box, Visit&& visit) {
        Search(box, nullptr, false, [&](std::uint32_t slot) {
            visit(slot);
            return false;
        });
    }
    // The same until visit(slot) returns true; whether it did. The large colliders come first,
    // so a ray over the track often ends before any cell is looked up.
    template <class Visit>
    bool QueryUntil(const Aabb& box, Visit&& visit) {
        return Search(box, nullptr, false, visit);
    }
    // The same for the box of a collider in the grid (the others, not itself), from the cells
    // it is already known to cover.
    template <class Visit>
    void QueryAround(std::uint32_t slot, Visit&& visit) {
        SearchAround(slot, false, visit);
    }
    // The same, offering at least every tagged collider it would offer: cells and lists that
    // hold none are passed over, so visit must still check what it is offered.
    template <class Visit>
    void QueryAroundTagged(std::uint32_t slot, Visit&& visit) {
        SearchAround(slot, true, visit);
    }

    // The cells a box covers, from the first to the last along each axis.
    struct Range {
        int x0, y0, z0, x1, y1, z1;
        bool operator==(const Range&) const = default;
    };
    Range RangeOf(const Aabb& box) const;
    // Whether RangeOf(box) is `r`, where that is quick to tell (false may still be so).
    bool Within(const Aabb& box, const Range& r) const;

private:
    // What a query reads of a collider, two to a cache line; the rest is kept apart.
    struct Entry {
        Aabb box{};
        std::uint32_t stamp = 0;
    };
    // A small collider keeps the cells it is in (by index, in the order of its range), so that
    // the searches around it and its moves to other cells look up no keys.
    static constexpr std::uint32_t kKnownCells = 8;
    struct Placement {
        Range range{};
        bool present = false;
        bool large = false;
        bool tagged = false;
        std::uint8_t known = 0;  // how many cells `cells` holds: all of its cells, or none
        std::uint32_t cells[kKnownCells]{};
    };
    // A cell's colliders: the first few in the cell's own cache line, any more beside it.
    struct alignas(64) Cell {
        static constexpr std::uint32_t kInline = 8;
        std::uint32_t size = 0;
        std::uint32_t tagged = 0;  // how many of them are tagged
        std::uint32_t first[kInline]{};
        std::vector<std::uint32_t> rest;  // past the first kInline
        std::uint32_t& at(std::uint32_t i) { return i < kInline ? first[i] : rest[i - kInline]; }
        void push_back(std::uint32_t slot) {
            if (size < kInline)
                first[size] = slot;
            else
                rest.push_back(slot);
            ++size;
        }
        void pop_back() {
            --size;
            if (size >= kInline)
                rest.pop_back();
        }
        bool empty() const { return size == 0; }
        // Until offer(slot) returns true; whether it did.
        template <class Offer>
        bool ForEachUntil(Offer&& offer) const {
            const std::uint32_t n = size < kInline ? size : kInline;
            for (std::uint32_t i = 0; i < n; ++i) {
                if (offer(first[i]))
                    return true;
            }
            for (std::uint32_t slot : rest) {
                if (offer(slot))
                    return true;
            }
            return false;
        }
    };
    // A key of the open-addressing table and its cell; kEmptyKey where free.
    struct KeyCell {
        std::uint64_t key;
        std::uint32_t cell;
    };

    // Offers the colliders overlapping `box` (covering the cells `known`, when given) to
    // visit(slot) until it returns true; whether it did. `taggedOnly` passes over what holds
    // no tagged collider.
    template <class Visit>
    bool Search(const Aabb& box, const Range* known, bool taggedOnly, Visit&& visit);
    // Search over a collider's own box, from the cells it keeps when it keeps them.
    template <class Visit>
    void SearchAround(std::uint32_t slot, bool taggedOnly, Visit& visit);
    // The cells of a small collider's range, by index: from those it keeps, or looked up.
    template <class Each>
    void ForEachCellOf(const Placement& p, Each&& each);
    // Adds `change` to the tagged count of every cell (or of the large list) the slot is in.
    void CountTagged(std::uint32_t slot, int change);
    static bool IsLarge(const Range& r);
    static std::uint64_t CellKey(int x, int y, int z);
    void Link(std::uint32_t slot);
    void Unlink(std::uint32_t slot);

    // Open addressing over the cell keys: the lookup of every query, so kept flat.
    const Cell* FindCell(std::uint64_t key) const;
    Cell& CellAt(std::uint64_t key);
    // Takes a key out of the table, moving later keys of its probe run back into the gap.
    void EraseKey(std::uint64_t key);

    float perCell_;                  // 1 / the cell size
    std::vector<Entry> entries_;     // by slot
    std::vector<Placement> placed_;  // by slot
    std::vector<KeyCell> table_;     // size a power of two
    std::vector<Cell> cells_;
    std::vector<std::uint64_t> cellKeys_;  // per cell: its key
    // Cells that went empty, to be handed (with their storage) to the next new key: as the
    // colliders travel along a level, the cells they leave are reused instead of allocated.
    // An emptied cell keeps its key until then, so a collider crossing back and forth costs
    // nothing either. A cell listed here may have filled again since.
    std::vector<std::uint32_t> emptied_;
    std::vector<char> listedEmpty_;  // per cell: in emptied_
    std::vector<std::uint32_t> large_;
    std::size_t largeTagged_ = 0;
    std::size_t smallCount_ = 0;
    std::uint32_t stamp_ = 0;
};

inline bool GridBroadphase::Within(const Aabb& box, const Range& r) const {
    // The cell RangeOf gives a bound is the floor of the bound times perCell_, held within the
    // limits: a product from the range's own cell up to below the next one has that floor and
    // lies within the limits (the cells are numbered within 21 bits, so a cell and the next
    // convert exactly); NaN is in no cell here. The six bounds as two overlapping runs of four
    // (x0 y0 z0 x1 and z0 x1 y1 z1), loaded as they lie in memory.
    using Floats = float __attribute__((vector_size(16)));
    using Ints = std::int32_t __attribute__((vector_size(16)));
    static_assert(sizeof(Aabb) == 6 * sizeof(float) && sizeof(Range) == 6 * sizeof(int));
    auto in = [&](std::size_t first) {
        Floats bounds;
        Ints cells;
        std::memcpy(&bounds, reinterpret_cast<const char*>(&box) + first * sizeof(float),
                    sizeof bounds);
        std::memcpy(&cells, reinterpret_cast<const char*>(&r) + first * sizeof(int), sizeof cells);
        const Floats c = bounds * perCell_;
        const Floats low = __builtin_convertvector(cells, Floats);
        return Ints((low <= c) & (c < low + 1));  // all bits of a lane where it is inside
    };
    const Ints inside = in(0) & in(2);
    std::uint64_t halves[2];
    std::memcpy(halves, &inside, sizeof halves);
    return (halves[0] & halves[1]) == ~std::uint64_t{0};
}

template <class Visit>
bool GridBroadphase::Search(const Aabb& box, const Range* known, bool taggedOnly, Visit&& visit) {
    if (++stamp_ == 0) {
        for (Entry& e : entries_)
            e.stamp = 0;
        stamp_ = 1;
    }
    auto offer = [&](std::uint32_t slot) -> bool {
        Entry& e = entries_[slot];
        if (e.stamp == stamp_)
            return false;
        e.stamp = stamp_;
        return Overlaps(e.box, box) && visit(slot);
    };
    if (!taggedOnly || largeTagged_ > 0) {
        for (std::uint32_t slot : large_) {
            if (offer(slot))
                return true;
        }
    }
    const Range r = known ? *known : RangeOf(box);
    const double cells =
        (double(r.x1) - r.x0 + 1) * (double(r.y1) - r.y0 + 1) * (double(r.z1) - r.z0 + 1);
    if (cells > double(cells_.size())) {
        // A query wider than the occupied cells: walking the colliders is cheaper.
        for (std::uint32_t slot = 0; slot < entries_.size(); ++slot) {
            if (placed_[slot].present && !placed_[slot].large && offer(slot))
                return true;
        }
        return false;
    }
    for (int x = r.x0; x <= r.x1; ++x) {
        for (int y = r.y0; y <= r.y1; ++y) {
            for (int z = r.z0; z <= r.z1; ++z) {
                const Cell* cell = FindCell(CellKey(x, y, z));
                if (cell && (!taggedOnly || cell->tagged > 0) && cell->ForEachUntil(offer))
                    return true;
            }
        }
    }
    return false;
}

template <class Visit>
void GridBroadphase::SearchAround(std::uint32_t slot, bool taggedOnly, Visit& visit) {
    const Placement& p = placed_[slot];
    const Aabb box = entries_[slot].box;
    if (p.known == 0) {
        Search(box, &p.range, taggedOnly, [&](std::uint32_t other) {
            if (other != slot)
                visit(other);
            return false;
        });
        return;
    }
    // A collider in one cell meets each of the cell's colliders once: no stamps needed, as the
    // large ones are in no cell.
    const bool single = p.known == 1;
    if (!single && ++stamp_ == 0) {
        for (Entry& e : entries_)
            e.stamp = 0;
        stamp_ = 1;
    }
    auto offer = [&](std::uint32_t other) -> bool {
        if (other == slot)
            return false;
        Entry& e = entries_[other];
        if (!single) {
            if (e.stamp == stamp_)
                return false;
            e.stamp = stamp_;
        }
        if (Overlaps(e.box, box))
            visit(other);
        return false;
    };
    if (!taggedOnly || largeTagged_ > 0) {
        for (std::uint32_t other : large_) {
            if (other != slot && Overlaps(entries_[other].box, box))
                visit(other);
        }
    }
    for (std::uint32_t k = 0; k < p.known; ++k) {
        const Cell& cell = cells_[p.cells[k]];
        if (!taggedOnly || cell.tagged > 0)
            cell.ForEachUntil(offer);
    }
}

template <class Each>
void GridBroadphase::ForEachCellOf(const Placement& p, Each&& each) {
    if (p.known > 0) {
        for (std::uint32_t k = 0; k < p.known; ++k)
            each(cells_[p.cells[k]]);
        return;
    }
    for (int x = p.range.x0; x <= p.range.x1; ++x) {
        for (int y = p.range.y0; y <= p.range.y1; ++y) {
            for (int z = p.range.z0; z <= p.range.z1; ++z)
                each(CellAt(CellKey(x, y, z)));
        }
    }
}

}  // namespace Vintrel::Host::Physics
