#pragma once
// The objects of one kind that are alive, for a partner that must reach each of them, e.g. an observer
// that takes itself off every store when it is destroyed. Objects add themselves when built and remove
// themselves when destroyed, from any thread.
//
// forEach() holds the set's lock for the whole walk, so no other thread can destroy an object while it
// is visited; the walk goes over a copy in the order of adding, so the callback may add and remove
// objects: one removed during the walk is not visited afterwards, one added during the walk (also an
// object removed and added again) waits for the next walk.
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

template <typename T>
class LiveSet {
public:
    // Adding an object that is already in the set changes nothing.
    void add(T* object)
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        if (find(object) == entries_.end())
            entries_.push_back({object, nextSerial_++});
    }

    void remove(T* object)
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        const auto it = find(object);
        if (it != entries_.end())
            entries_.erase(it);
    }

    template <typename Fn>
    void forEach(Fn&& fn)
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) {
            const auto it = find(e.object);
            if (it != entries_.end() && it->serial == e.serial)
                fn(e.object);
        }
    }

    std::size_t size() const
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        return entries_.size();
    }

private:
    struct Entry {
        T* object;
        std::uint64_t serial;  // tells a re-added object from its earlier registration
    };

    typename std::vector<Entry>::iterator find(T* object)
    {
        return std::find_if(entries_.begin(), entries_.end(), [object](const Entry& e) { return e.object == object; });
    }

    mutable std::recursive_mutex mutex_;
    std::vector<Entry> entries_;
    std::uint64_t nextSerial_ = 1;
};
