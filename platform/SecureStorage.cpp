/*
 * Keeps secrets under a (username, key) pair in three interchangeable ways: a map in memory, the
 * user's keyring through libsecret, and a wrapper that moves another storage's calls onto its own
 * thread. Each keyring request is asynchronous underneath; it is started on a private GLib
 * context, which is then iterated until the reply or a time limit, so callers see a plain blocking
 * call. The wrapper puts an in-memory copy in front and a first-in, first-out job queue behind,
 * and gives up on slow answers without cancelling them. The factory at the end probes the keyring
 * and falls back to memory.
 */
#include "platform/SecureStorage.h"

#include <libsecret/secret.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <iostream>
#include <mutex>
#include <thread>

namespace platform {

// ---- MemorySecureStorage

bool MemorySecureStorage::store(const std::string& username, const std::string& key,
                                const std::string& secret) {
    secrets_[{username, key}] = secret;
    return true;
}

std::optional<std::string> MemorySecureStorage::lookup(const std::string& username,
                                                       const std::string& key) {
    // Uses find rather than operator[], which would insert an empty secret and make an absent
    // entry look held.
    auto it = secrets_.find({username, key});
    if (it == secrets_.end()) return std::nullopt;
    return it->second;
}

bool MemorySecureStorage::remove(const std::string& username, const std::string& key) {
    // Erasing an absent pair does nothing, and the result is still true because nothing is held
    // afterwards.
    secrets_.erase({username, key});
    return true;
}

// ---- SecretServiceStorage

namespace {

// One asynchronous libsecret call. It is shared with the completion callback, so a reply
// that arrives after the caller gave up still lands somewhere valid.
struct Pending {
    bool done = false;
    // An owned reference, taken in onReady and released by the destructor.
    GAsyncResult* result = nullptr;
    ~Pending() {
        if (result != nullptr) g_object_unref(result);
    }
};

// GLib lends the result only for the length of this callback, so a reference is taken before it is
// kept. The callback also owns the heap-allocated shared_ptr passed as data.
void onReady(GObject* /*source*/, GAsyncResult* result, gpointer data) {
    auto* holder = static_cast<std::shared_ptr<Pending>*>(data);
    (*holder)->result = G_ASYNC_RESULT(g_object_ref(result));
    (*holder)->done = true;
    // Drops the callback's share. If the caller has already given up, this is the last one and the
    // result is released with it.
    delete holder;
}

gboolean onTimeout(gpointer flag) {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
}

// Takes the message out of a GError and frees it.
std::string takeError(GError* error, const char* fallback) {
    // A failure can come without a GError; the fallback text then stands in. After this function
    // the caller's error pointer must not be used again.
    if (error == nullptr) return fallback;
    std::string text = error->message != nullptr ? error->message : fallback;
    g_error_free(error);
    return text;
}

// A session bus that GLib can reach without starting one of its own (autolaunch).
bool sessionBusConfigured() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // A non-empty address is accepted as it is; whether anything answers there shows only when
    // connect makes its first call.
    if (address != nullptr && *address != '\0') return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') return false;
    std::error_code ec;
    // With XDG_RUNTIME_DIR=/run/user/1000 this looks for a socket at /run/user/1000/bus. The
    // error_code overload turns a missing or unreadable path into false instead of an exception.
    return std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", ec);
}

}  // namespace

// The libsecret state behind one storage. Requests go through call(), which blocks the calling
// thread, and failures leave their text in lastError; a later success does not clear it.
struct SecretServiceStorage::Impl {
    std::chrono::milliseconds wait;
    // A private context, so iterating it while waiting dispatches only what was attached here and
    // not callbacks of the program's default context.
    GMainContext* context = g_main_context_new();
    SecretService* service = nullptr;
    SecretSchema schema{};
    std::string lastError;

    explicit Impl(std::chrono::milliseconds w) : wait(w) {
        schema.name = "org.wendrake.Credentials";
        schema.flags = SECRET_SCHEMA_NONE;
        schema.attributes[0] = {"username", SECRET_SCHEMA_ATTRIBUTE_STRING};
        schema.attributes[1] = {"key", SECRET_SCHEMA_ATTRIBUTE_STRING};
        // The null name ends the attribute list.
        schema.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
    }
    ~Impl() {
        if (service != nullptr) g_object_unref(service);
        g_main_context_unref(context);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Starts one call with its completion on our own context and runs that context until
    // the reply comes or the wait is over; then the call is cancelled. Gives the result,
    // or null on time-out (lastError says so).
    template <class Start>
    GAsyncResult* call(Start start, std::shared_ptr<Pending>& pending) {
        // Replacing the pointer lets go of the previous call's result, so a caller that reuses
        // `pending` must have finished with that result first.
        pending = std::make_shared<Pending>();
        GCancellable* cancellable = g_cancellable_new();
        // GLib delivers an asynchronous completion to the context that was the thread's default
        // when the call started. Without this push before start(), runFor would iterate a context
        // the reply never reaches. The pop below must happen on the same thread.
        g_main_context_push_thread_default(context);
        // The callback gets its own heap-allocated share of Pending, which onReady deletes; start
        // must therefore pass onReady together with this pointer.
        start(cancellable, new std::shared_ptr<Pending>(pending));
        bool timedOut = runFor(*pending, wait);
        if (timedOut) {
            g_cancellable_cancel(cancellable);
            runFor(*pending, std::chrono::milliseconds(200));  // let the cancelled call end
        }
        g_main_context_pop_thread_default(context);
        g_object_unref(cancellable);
        // Decided by the first wait alone: a reply during the extra 200 ms still counts as a
        // time-out. Cancelling does not undo a write the service has already carried out.
        if (timedOut) {
            lastError = "the Secret Service did not answer within " +
                        std::to_string(wait.count()) + " ms";
            return nullptr;
        }
        // Borrowed from `pending`, which the caller has to keep alive until the matching finish
        // function has run.
        return pending->result;
    }

    // Iterates the context until the call is done or the time is up; true on time-out.
    bool runFor(const Pending& pending, std::chrono::milliseconds limit) {
        bool timedOut = false;
        GSource* timer = g_timeout_source_new(static_cast<guint>(limit.count()));
        g_source_set_callback(timer, onTimeout, &timedOut, nullptr);
        g_source_attach(timer, context);
        while (!pending.done && !timedOut) g_main_context_iteration(context, TRUE);
        // The timer points at a flag on this stack frame, so it must be detached before returning.
        // Destroying it is also fine after it has fired, as our own reference is still held until
        // the unref.
        g_source_destroy(timer);
        g_source_unref(timer);
        // Looks at done and not at timedOut, so a reply dispatched in the same iteration as the
        // timer counts as an answer.
        return !pending.done;
    }
};

SecretServiceStorage::SecretServiceStorage(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SecretServiceStorage::~SecretServiceStorage() = default;

const std::string& SecretServiceStorage::lastError() const { return impl_->lastError; }

std::unique_ptr<SecretServiceStorage> SecretServiceStorage::connect(std::chrono::milliseconds wait,
                                                                    std::string* whyNot) {
    auto fail = [&](std::string why) {
        if (whyNot != nullptr) *whyNot = std::move(why);
        return nullptr;
    };
    if (!sessionBusConfigured()) return fail("no D-Bus session bus (DBUS_SESSION_BUS_ADDRESS is not set)");

    // From here on, every early return destroys impl, which releases the service and the context.
    // Each of the two calls below has its own full wait: with 1500 ms, a first answer just in time
    // and a second that never comes take about 1500 + 1500 + 200 = 3200 ms.
    auto impl = std::make_unique<Impl>(wait);
    std::shared_ptr<Pending> pending;
    GAsyncResult* got = impl->call(
        [](GCancellable* c, gpointer data) {
            secret_service_get(static_cast<SecretServiceFlags>(SECRET_SERVICE_OPEN_SESSION |
                                                              SECRET_SERVICE_LOAD_COLLECTIONS),
                               c, onReady, data);
        },
        pending);
    if (got == nullptr) return fail(impl->lastError);
    GError* error = nullptr;
    impl->service = secret_service_get_finish(got, &error);
    if (impl->service == nullptr) return fail(takeError(error, "the Secret Service did not answer"));

    SecretService* service = impl->service;
    got = impl->call(
        [service](GCancellable* c, gpointer data) {
            secret_collection_for_alias(service, SECRET_COLLECTION_DEFAULT,
                                        SECRET_COLLECTION_NONE, c, onReady, data);
        },
        pending);
    if (got == nullptr) return fail(impl->lastError);
    SecretCollection* collection = secret_collection_for_alias_finish(got, &error);
    // Null has two meanings: with an error the request failed, without one no collection carries
    // the default alias.
    if (collection == nullptr) {
        if (error != nullptr) return fail(takeError(error, "no default keyring"));
        return fail("the Secret Service has no default keyring");
    }
    const bool locked = secret_collection_get_locked(collection) != FALSE;
    g_object_unref(collection);
    // Unlocking would need a prompt that the event thread cannot wait for.
    if (locked) return fail("the default keyring is locked");
    // The constructor is private, so make_unique could not reach it.
    return std::unique_ptr<SecretServiceStorage>(new SecretServiceStorage(std::move(impl)));
}

bool SecretServiceStorage::store(const std::string& username, const std::string& key,
                                 const std::string& secret) {
    // The label is the item's readable description in the keyring, so it names the key and user
    // but not the secret.
    const std::string label = "Wendrake " + key + " of " + username;
    const SecretSchema* schema = &impl_->schema;
    std::shared_ptr<Pending> pending;
    // Capturing by reference works because call() runs the lambda before it returns. The attribute
    // names must match the schema, and the null ends the variable argument list.
    GAsyncResult* got = impl_->call(
        [&](GCancellable* c, gpointer data) {
            secret_password_store(schema, SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(),
                                  c, onReady, data, "username", username.c_str(), "key",
                                  key.c_str(), nullptr);
        },
        pending);
    if (got == nullptr) return false;
    GError* error = nullptr;
    if (secret_password_store_finish(got, &error) == FALSE) {
        impl_->lastError = takeError(error, "the Secret Service refused to store");
        return false;
    }
    return true;
}

std::optional<std::string> SecretServiceStorage::lookup(const std::string& username,
                                                        const std::string& key) {
    const SecretSchema* schema = &impl_->schema;
    std::shared_ptr<Pending> pending;
    GAsyncResult* got = impl_->call(
        [&](GCancellable* c, gpointer data) {
            secret_password_lookup(schema, c, onReady, data, "username", username.c_str(), "key",
                                   key.c_str(), nullptr);
        },
        pending);
    if (got == nullptr) return std::nullopt;
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_finish(got, &error);
    // The error has to be checked before the null secret: a null without an error means that
    // nothing is stored, and lastError then keeps its earlier text.
    if (error != nullptr) {
        impl_->lastError = takeError(error, "the Secret Service refused the lookup");
        secret_password_free(secret);
        return std::nullopt;
    }
    if (secret == nullptr) return std::nullopt;
    std::string out(secret);
    secret_password_free(secret);  // wipes the copy
    return out;
}

bool SecretServiceStorage::remove(const std::string& username, const std::string& key) {
    const SecretSchema* schema = &impl_->schema;
    std::shared_ptr<Pending> pending;
    GAsyncResult* got = impl_->call(
        [&](GCancellable* c, gpointer data) {
            secret_password_clear(schema, c, onReady, data, "username", username.c_str(), "key",
                                  key.c_str(), nullptr);
        },
        pending);
    if (got == nullptr) return false;
    GError* error = nullptr;
    secret_password_clear_finish(got, &error);  // false with no error: nothing was held
    if (error != nullptr) {
        impl_->lastError = takeError(error, "the Secret Service refused to remove");
        return false;
    }
    return true;
}

// ---- WorkerSecureStorage

struct WorkerSecureStorage::Worker {
    // Used only by jobs on the worker thread once that thread runs, so its calls never overlap and
    // need no lock.
    std::unique_ptr<SecureStorage> inner;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    // Counts queued jobs as well as the running one. It is atomic because callers raise it and the
    // worker lowers it, without sharing the mutex.
    std::atomic<int> unfinished{0};  // calls handed over that have not come back
    bool stopping = false;
    std::thread thread;

    explicit Worker(std::unique_ptr<SecureStorage> storage) : inner(std::move(storage)) {
        // Started in the body, when every member that run() uses has been built.
        thread = std::thread([this] { run(); });
    }
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            jobs.clear();  // writes queued behind a stall are dropped at the close
        }
        wake.notify_one();
        // The job in progress is not interrupted, so closing takes as long as the inner storage
        // needs to end that call.
        thread.join();
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                // Checked before the queue, so stopping wins over waiting jobs.
                if (stopping) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // Runs with the mutex released; otherwise a slow call would block submit, and with it
            // the caller's thread.
            job();
        }
    }

    // Hands a call to the worker; its result arrives through the future.
    template <class T, class Call>
    std::future<T> submit(Call call) {
        // std::function needs a copyable callable and std::promise can only be moved, hence the
        // shared_ptr.
        auto promise = std::make_shared<std::promise<T>>();
        std::future<T> result = promise->get_future();
        // Raised before the job is queued; the worker could otherwise finish first and take the
        // count below zero.
        ++unfinished;
        {
            std::lock_guard lock(mutex);
            jobs.emplace_back([this, promise, call = std::move(call)]() mutable {
                T value = call(*inner);
                --unfinished;  // before the value, so a caller woken by it sees the worker free
                promise->set_value(std::move(value));
            });
        }
        wake.notify_one();
        return result;
    }
};

WorkerSecureStorage::WorkerSecureStorage(std::unique_ptr<SecureStorage> inner,
                                         std::chrono::milliseconds bound)
    : bound_(bound), kind_(inner->kind()) {
    // Done in the body because worker_ is declared before kind_: in the initializer list, inner
    // would be moved away before kind() was read from it.
    worker_ = std::make_unique<Worker>(std::move(inner));
}

WorkerSecureStorage::~WorkerSecureStorage() = default;

bool WorkerSecureStorage::waitingForStorage() const { return worker_->unfinished > 0; }

namespace {

// The value when it comes within the bound, else none.
template <class T>
std::optional<T> within(std::future<T>& future, std::chrono::milliseconds bound) {
    // Giving up just drops the future. One that comes from a promise does not block in its
    // destructor, and the job still runs to its end.
    if (future.wait_for(bound) != std::future_status::ready) return std::nullopt;
    return future.get();
}

}  // namespace

bool WorkerSecureStorage::store(const std::string& username, const std::string& key,
                                const std::string& secret) {
    run_.store(username, key, secret);
    // Read before submit, which raises the count itself and would make every call look stalled.
    const bool stalled = waitingForStorage();
    // The strings are captured by value because the job may run after this call has returned and
    // the caller's strings are gone.
    auto stored = worker_->submit<bool>([username, key, secret](SecureStorage& inner) {
        return inner.store(username, key, secret);
    });
    // The write stays queued although the answer is false. If one store times out, the count is 1;
    // the next store sees that, queues as the second and returns at once.
    if (stalled) return false;
    return within(stored, bound_).value_or(false);
}

std::optional<std::string> WorkerSecureStorage::lookup(const std::string& username,
                                                       const std::string& key) {
    if (auto held = run_.lookup(username, key)) return held;
    // None here can also mean "not known yet". Unlike writes, a lookup is not queued, since nobody
    // would be left to read its answer.
    if (waitingForStorage()) return std::nullopt;
    auto found = worker_->submit<std::optional<std::string>>(
        [username, key](SecureStorage& inner) { return inner.lookup(username, key); });
    // Turns a time-out and a plain "not found" into the same empty result. A secret found here is
    // not copied into run_, so the next lookup asks the storage again.
    return within(found, bound_).value_or(std::nullopt);
}

bool WorkerSecureStorage::remove(const std::string& username, const std::string& key) {
    // The memory copy goes first, so lookups cannot return it while the removal is queued. The
    // queue keeps its order, so a store made earlier for the same pair cannot land after this
    // removal.
    run_.remove(username, key);
    const bool stalled = waitingForStorage();
    auto removed = worker_->submit<bool>(
        [username, key](SecureStorage& inner) { return inner.remove(username, key); });
    if (stalled) return false;
    return within(removed, bound_).value_or(false);
}

std::unique_ptr<SecureStorage> makeSecureStorage(std::chrono::milliseconds wait,
                                                 std::chrono::milliseconds callBound) {
    std::string whyNot;
    // The probe runs on the calling thread; only later calls go to the worker. With the defaults,
    // a store answered after 600 ms returns false to the caller at 250 ms, while the worker's own
    // limit of 1500 ms lets it complete.
    if (auto service = SecretServiceStorage::connect(wait, &whyNot))
        return std::make_unique<WorkerSecureStorage>(std::move(service), callBound);
    std::cerr << "secure storage: " << whyNot
              << "; passwords and session tokens are kept in memory for this run only\n";
    return std::make_unique<MemorySecureStorage>();
}

}  // namespace platform
