// What the machine's side of the sound hardware hands to the side that makes the samples: time-
// stamped register writes and music commands, through a single-producer single-consumer ring
// that needs no lock (the producer is the program's thread, the consumer the audio thread).
#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace pc {

enum class SoundEventKind : uint8_t {
    opl_write,    // reg, value
    speaker,      // the PIT channel 2 and port 61h state after a write
    music_start,  // module, module_size
    music_fade,
    music_stop,
};

struct SpeakerState {
    uint32_t count = 65536;  // PIT channel 2 reload value (0 written means 65536)
    uint8_t mode = 3;        // PIT mode; 3 is the square wave
    uint8_t port61 = 0;      // bit 0 gate of channel 2, bit 1 speaker data
    bool reloaded = false;   // the counter started over at this event
};

struct SoundEvent {
    int64_t time_ns = 0;  // machine time of the write
    SoundEventKind kind = SoundEventKind::opl_write;
    uint8_t reg = 0;
    uint8_t value = 0;
    SpeakerState speaker{};
    const uint8_t* module = nullptr;
    size_t module_size = 0;
};

// Where the machine's sound devices send their events.
class SoundEventSink {
public:
    virtual ~SoundEventSink() = default;
    virtual void post(const SoundEvent& event) = 0;
};

template <class T, size_t CAPACITY>
class SpscQueue {
    static_assert((CAPACITY & (CAPACITY - 1)) == 0, "capacity must be a power of two");

public:
    // Producer only. False when the ring is full; the item is dropped.
    bool push(const T& item)
    {
        const size_t tail = m_tail.load(std::memory_order_relaxed);
        if (tail - m_head.load(std::memory_order_acquire) == CAPACITY)
            return false;
        m_items[tail & (CAPACITY - 1)] = item;
        m_tail.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer only.
    bool pop(T& item)
    {
        const size_t head = m_head.load(std::memory_order_relaxed);
        if (head == m_tail.load(std::memory_order_acquire))
            return false;
        item = m_items[head & (CAPACITY - 1)];
        m_head.store(head + 1, std::memory_order_release);
        return true;
    }

private:
    std::array<T, CAPACITY> m_items{};
    alignas(64) std::atomic<size_t> m_head{0};
    alignas(64) std::atomic<size_t> m_tail{0};
};

}  // namespace pc
