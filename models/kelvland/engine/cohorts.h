// cohorts.h: the plants of one species in one cell as age ranges with a count
// per year of age. A list is ordered by youngest age and its ranges never
// overlap, so a cell's vegetation stays a few records per species however
// abundant it is.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>

namespace zarn::kelvland {

// n plants of each age youngest..oldest (both inclusive).
struct Cohort {
    int32_t youngest = 0;
    int32_t oldest = 0;
    int32_t count = 0;
    int64_t plants() const { return int64_t(oldest - youngest + 1) * count; }
    bool operator==(const Cohort&) const = default;
};

// The records of one group. A group holds a handful of records, so they live
// inside the group itself, read together with it in every pass over the
// cells; only a list longer than that takes storage of its own.
class CohortList {
public:
    static constexpr uint32_t kInline = 5;
    using value_type = Cohort;
    using iterator = Cohort*;
    using const_iterator = const Cohort*;

    CohortList() = default;
    CohortList(std::initializer_list<Cohort> records) { assign(records.begin(), records.end()); }
    CohortList(const CohortList& other) { assign(other.begin(), other.end()); }
    CohortList(CohortList&& other) noexcept { take(other); }
    CohortList& operator=(const CohortList& other) {
        if (this != &other) assign(other.begin(), other.end());
        return *this;
    }
    CohortList& operator=(CohortList&& other) noexcept {
        if (this != &other) take(other);
        return *this;
    }

    Cohort* data() { return heap_ ? heap_.get() : inline_; }
    const Cohort* data() const { return heap_ ? heap_.get() : inline_; }
    Cohort* begin() { return data(); }
    Cohort* end() { return data() + size_; }
    const Cohort* begin() const { return data(); }
    const Cohort* end() const { return data() + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Cohort& front() { return data()[0]; }
    Cohort& back() { return data()[size_ - 1]; }
    const Cohort& front() const { return data()[0]; }
    const Cohort& back() const { return data()[size_ - 1]; }
    Cohort& operator[](size_t i) { return data()[i]; }
    const Cohort& operator[](size_t i) const { return data()[i]; }

    void clear() { size_ = 0; }
    void reserve(size_t n) {
        if (n <= capacity_) return;
        auto grown = std::make_unique<Cohort[]>(n);
        std::copy(begin(), end(), grown.get());
        heap_ = std::move(grown);
        capacity_ = uint32_t(n);
    }
    void push_back(const Cohort& c) {
        if (size_ == capacity_) reserve(size_t(capacity_) * 2);
        data()[size_++] = c;
    }
    void push_front(const Cohort& c) {
        if (size_ == capacity_) reserve(size_t(capacity_) * 2);
        Cohort* d = data();
        std::memmove(static_cast<void*>(d + 1), d, size_ * sizeof(Cohort));
        d[0] = c;
        ++size_;
    }
    // Drops the records for which drop(record) holds, keeping the order.
    template <class Pred>
    void erase_if(Pred drop) {
        Cohort* kept = std::remove_if(begin(), end(), drop);
        size_ = uint32_t(kept - begin());
    }

    bool operator==(const CohortList& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }

private:
    void assign(const Cohort* from, const Cohort* to) {
        size_ = 0;
        reserve(size_t(to - from));
        std::copy(from, to, data());
        size_ = uint32_t(to - from);
    }
    void take(CohortList& other) {
        heap_ = std::move(other.heap_);
        capacity_ = other.capacity_;
        size_ = other.size_;
        if (!heap_) std::copy(other.inline_, other.inline_ + size_, inline_);
        other.size_ = 0;
        other.capacity_ = kInline;
    }

    std::unique_ptr<Cohort[]> heap_;
    uint32_t size_ = 0;
    uint32_t capacity_ = kInline;
    Cohort inline_[kInline];
};

// Adds n plants to every age from..to: records straddling a bound are split,
// uncovered ages get records of their own. A range ending one year below the
// first record with that record's count extends it instead.
void AddPlants(CohortList& list, int32_t from, int32_t to, int32_t n);
// One year older; no plant outlives lifespan - 1.
void AgeCohorts(CohortList& list, int32_t lifespan);
// Keeps only ages at least minAge and at most maxAge.
void ClipAges(CohortList& list, int32_t minAge, int32_t maxAge);
// Plants younger than age / of that age or older.
int64_t PlantsBelow(const CohortList& list, int32_t age);
int64_t PlantsFrom(const CohortList& list, int32_t age);

}  // namespace zarn::kelvland
