// Queues, tasks and semaphores on std::thread, mutexes and condition variables. Each object lives in a registry
// under its ID; a call looks it up and holds it while it waits, so deleting an object that others wait on wakes them
// with kMPDeletedErr instead of freeing memory under them.
#include "platform/multiprocessing/Multiprocessing.h"

#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

// Each call turns an ID into a shared pointer through a registry, then locks that object's own
// mutex and works on its state. The registry's lock is released before the object's is taken, so a
// long wait holds up no call on another object. Deletion takes the ID out of the registry first,
// then marks the object and wakes its waiters, which still hold it. Tasks are detached threads
// known only by a number, and their end shows only as a message on a queue.
struct OpaqueMPQueueID {};
struct OpaqueMPSemaphoreID {};

namespace {

// The three pointers are carried as bare values; the queue never reads or frees what they point
// to.
struct Message {
    void* p1;
    void* p2;
    void* p3;
};

struct Queue {
    std::mutex lock;
    std::condition_variable arrived;
    std::deque<Message> messages;
    // Written and read under lock; once true it stays so, and a wait that sees it ends with
    // kMPDeletedErr.
    bool deleted = false;
};

struct Semaphore {
    std::mutex lock;
    std::condition_variable signalled;
    // Stays between 0 and maximum: signalling refuses to pass the top, and a wait takes one only
    // when count is above zero.
    MPSemaphoreCount count = 0;
    MPSemaphoreCount maximum = 0;
    bool deleted = false;
};

// The objects by ID. The registry is never destroyed: worker tasks may still wait on a queue while the program's
// static objects are torn down at exit.
template <class Object, class ID> class Registry {
public:
    ID add(std::shared_ptr<Object> object) {
        std::lock_guard guard(fLock);
        // The object's address serves as its ID, and it must be read before the move below empties
        // the pointer.
        ID id = reinterpret_cast<ID>(object.get());
        fObjects[id] = std::move(object);
        return id;
    }
    // The copy is made under the lock, so a removal on another thread cannot free the object while
    // the caller uses it.
    std::shared_ptr<Object> find(ID id) {
        std::lock_guard guard(fLock);
        auto it = fObjects.find(id);
        return it == fObjects.end() ? nullptr : it->second;
    }
    // Hands the registry's own reference to the caller. When two threads delete the same ID, one
    // gets the object and the other null.
    std::shared_ptr<Object> remove(ID id) {
        std::lock_guard guard(fLock);
        auto it = fObjects.find(id);
        if (it == fObjects.end())
            return nullptr;
        std::shared_ptr<Object> object = std::move(it->second);
        fObjects.erase(it);
        return object;
    }

private:
    std::mutex fLock;
    std::map<ID, std::shared_ptr<Object>> fObjects;
};

Registry<Queue, MPQueueID>& Queues() {
    // The static is only a pointer, so nothing is destroyed at exit; the language runs its
    // initialiser once even when threads race here.
    static auto* registry = new Registry<Queue, MPQueueID>;
    return *registry;
}

Registry<Semaphore, MPSemaphoreID>& Semaphores() {
    static auto* registry = new Registry<Semaphore, MPSemaphoreID>;
    return *registry;
}

// Waits on `ready` under `guard` for the duration; false on time-out.
template <class Ready>
bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& guard, Duration timeout, Ready ready) {
    // Tested before the conversion, which would turn this value into a finite wait of 2147483647
    // ms, about 25 days.
    if (timeout == kDurationForever) {
        cv.wait(guard, ready);
        return true;
    }
    // Polls the condition once, without giving up the lock.
    if (timeout == kDurationImmediate)
        return ready();
    // 5 becomes 5000 microseconds and -500 becomes 500. Widening to 64 bits first keeps large
    // values from overflowing when multiplied or negated.
    const auto interval =
        timeout > 0 ? std::chrono::microseconds(SInt64(timeout) * 1000) : std::chrono::microseconds(-SInt64(timeout));
    // The result is the condition's value at the end, so a message that arrives just at the
    // deadline still counts.
    return cv.wait_for(guard, interval, ready);
}

// Copied whole into the new thread, since MPCreateTask may return before the thread reads it.
struct TaskStart {
    TaskProc entry;
    void* parameter;
    MPQueueID notifyQueue;
    void* terminationParameter1;
    void* terminationParameter2;
    MPTaskID id;
};

thread_local MPTaskID tCurrentTask = nullptr;
// Incremented before use, so the first ID is 1 and null stays free to mean that a thread has none
// yet.
std::atomic<uintptr_t> gLastTaskNumber{0};

// Task IDs are numbers, never addresses: nothing is allocated for a task, so none is left behind when it ends.
MPTaskID NewTaskID() {
    return reinterpret_cast<MPTaskID>(++gLastTaskNumber);
}

} // namespace

Boolean MPLibraryIsLoaded() {
    return true;
}

ItemCount MPProcessors() {
    const unsigned n = std::thread::hardware_concurrency();
    // The standard library answers 0 when it cannot tell the number.
    return n == 0 ? 1 : n;
}

ItemCount MPProcessorsScheduled() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Fails when the kernel's mask does not fit in the set; the machine's count stands in then.
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return MPProcessors();
    const int n = CPU_COUNT(&set);
    return n <= 0 ? 1 : ItemCount(n);
}

// Queues

OSStatus MPCreateQueue(MPQueueID* queue) {
    if (queue == nullptr)
        return paramErr;
    *queue = Queues().add(std::make_shared<Queue>());
    return noErr;
}

OSStatus MPDeleteQueue(MPQueueID queue) {
    // From here new calls get kMPInvalidIDErr, while those already holding the queue get
    // kMPDeletedErr.
    std::shared_ptr<Queue> q = Queues().remove(queue);
    if (!q)
        return kMPInvalidIDErr;
    // Declared after q, so the mutex is unlocked before what may be the last reference to its
    // queue goes.
    std::lock_guard guard(q->lock);
    // Set under the lock, or a waiter between its check and its sleep could miss the wake-up.
    q->deleted = true;
    q->arrived.notify_all();
    return noErr;
}

OSStatus MPNotifyQueue(MPQueueID queue, void* param1, void* param2, void* param3) {
    std::shared_ptr<Queue> q = Queues().find(queue);
    if (!q)
        return kMPInvalidIDErr;
    std::lock_guard guard(q->lock);
    q->messages.push_back(Message{param1, param2, param3});
    // One message can satisfy only one waiter.
    q->arrived.notify_one();
    return noErr;
}

OSStatus MPWaitOnQueue(MPQueueID queue, void** param1, void** param2, void** param3, Duration timeout) {
    std::shared_ptr<Queue> q = Queues().find(queue);
    if (!q)
        return kMPInvalidIDErr;
    std::unique_lock guard(q->lock);
    if (!WaitFor(q->arrived, guard, timeout, [&] { return q->deleted || !q->messages.empty(); }))
        return kMPTimeoutErr;
    // Checked before the messages: those still queued at deletion are not handed out.
    if (q->deleted)
        return kMPDeletedErr;
    const Message m = q->messages.front();
    q->messages.pop_front();
    if (param1 != nullptr)
        *param1 = m.p1;
    if (param2 != nullptr)
        *param2 = m.p2;
    if (param3 != nullptr)
        *param3 = m.p3;
    return noErr;
}

// Tasks

OSStatus MPCreateTask(TaskProc entryPoint, void* parameter, ByteCount, MPQueueID notifyQueue,
                      void* terminationParameter1, void* terminationParameter2, MPTaskOptions, MPTaskID* task) {
    if (entryPoint == nullptr)
        return paramErr;
    const MPTaskID id = NewTaskID();
    const TaskStart start{entryPoint, parameter, notifyQueue, terminationParameter1, terminationParameter2, id};
    // A thread that cannot be started throws; its number is then used up and *task is left
    // untouched.
    try {
        std::thread([start] {
            tCurrentTask = start.id;
            const OSStatus result = start.entry(start.parameter);
            // Sent after the entry point has returned; without a queue the result is dropped.
            if (start.notifyQueue != nullptr)
                MPNotifyQueue(start.notifyQueue, start.terminationParameter1, start.terminationParameter2,
                              reinterpret_cast<void*>(static_cast<intptr_t>(result)));
        }).detach();
    } catch (const std::system_error&) {
        return kMPInsufficientResourcesErr;
    }
    // The task may already be running, or finished, by now, so it should learn its own ID from
    // MPCurrentTaskID.
    if (task != nullptr)
        *task = id;
    return noErr;
}

MPTaskID MPCurrentTaskID() {
    // Threads not started by MPCreateTask, such as the main one, get a number at their first call
    // and keep it.
    if (tCurrentTask == nullptr)
        tCurrentTask = NewTaskID();
    return tCurrentTask;
}

// Semaphores

OSStatus MPCreateSemaphore(MPSemaphoreCount maximumValue, MPSemaphoreCount initialValue, MPSemaphoreID* semaphore) {
    // An initial value equal to the maximum is allowed; every signal is then refused until a wait
    // takes one.
    if (semaphore == nullptr || initialValue > maximumValue)
        return paramErr;
    auto s = std::make_shared<Semaphore>();
    s->count = initialValue;
    s->maximum = maximumValue;
    *semaphore = Semaphores().add(std::move(s));
    return noErr;
}

OSStatus MPDeleteSemaphore(MPSemaphoreID semaphore) {
    std::shared_ptr<Semaphore> s = Semaphores().remove(semaphore);
    if (!s)
        return kMPInvalidIDErr;
    std::lock_guard guard(s->lock);
    s->deleted = true;
    s->signalled.notify_all();
    return noErr;
}

OSStatus MPSignalSemaphore(MPSemaphoreID semaphore) {
    std::shared_ptr<Semaphore> s = Semaphores().find(semaphore);
    if (!s)
        return kMPInvalidIDErr;
    std::lock_guard guard(s->lock);
    if (s->count >= s->maximum)
        return kMPInsufficientResourcesErr;
    ++s->count;
    s->signalled.notify_one();
    return noErr;
}

OSStatus MPWaitOnSemaphore(MPSemaphoreID semaphore, Duration timeout) {
    std::shared_ptr<Semaphore> s = Semaphores().find(semaphore);
    if (!s)
        return kMPInvalidIDErr;
    std::unique_lock guard(s->lock);
    if (!WaitFor(s->signalled, guard, timeout, [&] { return s->deleted || s->count > 0; }))
        return kMPTimeoutErr;
    if (s->deleted)
        return kMPDeletedErr;
    // The lock has been held since the condition was found true, so no other waiter can have taken
    // this unit.
    --s->count;
    return noErr;
}
