// Name-indexed marks that cost nothing to clear: each use takes a fresh epoch.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

// A pool of stamp arrays shared by the operations of one interpreter. Each NameMarks
// borrows one array; nested operations borrow different arrays.
struct MarkPool {
    std::vector<std::unique_ptr<std::vector<uint32_t>>> freeArrays;
};

class NameMarks {
public:
    explicit NameMarks(MarkPool& pool) : pool_(pool) {
        if (!pool_.freeArrays.empty()) {
            arr_ = std::move(pool_.freeArrays.back());
            pool_.freeArrays.pop_back();
        } else {
            arr_ = std::make_unique<std::vector<uint32_t>>();
        }
        // Epoch lives in slot 0; a wrap-around clears the array once.
        if (arr_->empty()) arr_->assign(1, 0);
        uint32_t& epoch = (*arr_)[0];
        if (++epoch == 0) {
            std::fill(arr_->begin(), arr_->end(), 0);
            epoch = 1;
        }
        epoch_ = epoch;
    }
    ~NameMarks() { pool_.freeArrays.push_back(std::move(arr_)); }
    NameMarks(const NameMarks&) = delete;
    NameMarks& operator=(const NameMarks&) = delete;

    bool test(int n) const {
        return static_cast<size_t>(n) < arr_->size() && (*arr_)[n] == epoch_;
    }
    void set(int n) {
        if (static_cast<size_t>(n) >= arr_->size()) arr_->resize(static_cast<size_t>(n) * 3 / 2 + 16, 0);
        (*arr_)[n] = epoch_;
    }
    void unset(int n) {
        if (static_cast<size_t>(n) < arr_->size()) (*arr_)[n] = 0;
    }
    // Sets the mark and tells whether it was already set.
    bool testAndSet(int n) {
        if (test(n)) return true;
        set(n);
        return false;
    }

private:
    MarkPool& pool_;
    std::unique_ptr<std::vector<uint32_t>> arr_;
    uint32_t epoch_ = 0;
};
