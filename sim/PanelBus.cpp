/*
 * Runs a thread that owns the master end of a pty and polls it together with a wake pipe. Bytes it
 * reads go to a FrameSplitter, each finished run is taken apart into frames, and every frame is
 * handed to every panel under the mutex. The panels' replies and the bytes of queued presses share
 * one pending list, which is written out as its items fall due. The poll timeout is the earliest
 * of the splitter's deadline and those due times. Other threads reach the loop only through
 * mutex-guarded state and a byte on the wake pipe, and sinks get each pass's lines and records
 * outside the lock.
 */
#include "PanelBus.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>

#include "PtyPair.h"

namespace sim {

namespace {

// A negative duration, such as a due time already passed, becomes zero so ppoll returns at once;
// 2.5 ms gives {0, 2500000}.
timespec toTimespec(Clock::duration d) {
    if (d < Clock::duration::zero()) d = Clock::duration::zero();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
    return timespec{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

// A panel's controller sees every byte the moment it lands; a thread that
// wakes 20 ms late on a loaded machine would take two frames for one. The
// lowest real-time priority is granted where the user may have it (root, an
// rtprio limit); elsewhere the bus runs at normal priority. It only waits,
// reads, splits and answers.
void preferPromptWakeUps() {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    // The result is ignored: without permission the call fails and the thread keeps its normal
    // policy.
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

}  // namespace

// Interleaves byte by byte up to the longest reply, and shorter replies drop out once used up: {A0
// A1 A2} and {B0} give A0 B0 A1 A2.
Bytes collide(const std::vector<Bytes>& replies) {
    Bytes wire;
    std::size_t longest = 0;
    for (const auto& r : replies) longest = std::max(longest, r.size());
    for (std::size_t i = 0; i < longest; ++i) {
        for (const auto& r : replies) {
            if (i < r.size()) wire.push_back(r[i]);
        }
    }
    return wire;
}

PanelBus::PanelBus(std::vector<PanelState> panels) { setPanels(std::move(panels)); }

PanelBus::~PanelBus() { stop(); }

bool PanelBus::start(const std::string& linkPath) {
    // A second start while running returns false and leaves the existing pty and thread alone.
    if (running_) return false;
    auto pty = std::make_unique<PtyPair>();
    if (!pty->isOpen()) return false;
    pty->forgetLineSpeed();
    // On failure the local unique_ptr releases the new pty, and nothing else has been created yet.
    if (!linkPath.empty() && !pty->publishAs(linkPath)) return false;
    int wake[2];
    // The pipe is nonblocking, so writers never stall on a full pipe and takePresses can drain it
    // until read fails.
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    pty_ = std::move(pty);
    // A restart begins with no half frame and no pending bytes from an earlier session; the logs
    // are kept.
    splitter_ = FrameSplitter{};
    pending_.clear();
    running_ = true;
    {
        // The thread sets listening_ under this same lock, so the predicate wait sees it whether
        // the thread gets there before or after the wait begins.
        std::unique_lock lock(mutex_);
        listening_ = false;
        thread_ = std::thread(&PanelBus::run, this);
        // A new thread may wait a long time for its first turn on a busy machine.
        changed_.wait(lock, [&] { return listening_; });
    }
    return true;
}

void PanelBus::stop() {
    // A stop on a bus that was never started, or is already stopped, does nothing, so the
    // destructor may always call it.
    if (!thread_.joinable()) return;
    // Cleared before the wake byte so the loop, once ppoll returns, finds running_ false and
    // exits.
    running_ = false;
    const char wakeByte = 1;
    // The byte's value does not matter; it only makes the pipe readable so ppoll returns.
    [[maybe_unused]] auto n = write(wakeWrite_, &wakeByte, 1);
    thread_.join();
    // The pty is released only after join, so the thread never uses a closed descriptor.
    pty_.reset();
    close(wakeRead_);
    close(wakeWrite_);
    wakeRead_ = wakeWrite_ = -1;
}

bool PanelBus::isRunning() const { return running_; }

// Empty before start and after stop, since stop resets pty_.
std::string PanelBus::slavePath() const { return pty_ ? pty_->slavePath() : std::string(); }

int PanelBus::lineSpeed() const { return pty_ ? pty_->lineSpeed() : 0; }

std::vector<PanelState> PanelBus::panels() const {
    std::lock_guard lock(mutex_);
    std::vector<PanelState> out;
    for (const auto& p : panels_) out.push_back(p.state());
    return out;
}

// Replaces every panel along with its state; while the bus runs, the next frame goes to the new
// set.
void PanelBus::setPanels(std::vector<PanelState> panels) {
    std::lock_guard lock(mutex_);
    panels_.clear();
    for (auto& s : panels) panels_.emplace_back(std::move(s));
}

std::vector<TimedBytes> PanelBus::receivedFrames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

std::vector<TimedBytes> PanelBus::sentReplies() const {
    std::lock_guard lock(mutex_);
    return replies_;
}

std::vector<std::string> PanelBus::logLines() const {
    std::lock_guard lock(mutex_);
    return log_;
}

bool PanelBus::waitForFrames(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // Woken by the notify_all calls in handleFrame and sendDueReplies; a count already reached
    // returns true at once.
    return changed_.wait_for(lock, timeout, [&] { return frames_.size() >= count; });
}

bool PanelBus::waitForReplies(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return replies_.size() >= count; });
}

void PanelBus::clearLog() {
    std::lock_guard lock(mutex_);
    frames_.clear();
    replies_.clear();
    log_.clear();
}

void PanelBus::setLogSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

void PanelBus::setFrameSink(std::function<void(const FrameRecord&)> sink) {
    std::lock_guard lock(mutex_);
    frameSink_ = std::move(sink);
}

// Only the bus thread calls this, which is why records_ needs no lock; publish drains it.
void PanelBus::record(FrameRecord frame) { records_.push_back(std::move(frame)); }

void PanelBus::run() {
    preferPromptWakeUps();
    {
        // Set only after the priority change, so start returns once the thread is ready to poll.
        std::lock_guard lock(mutex_);
        listening_ = true;
    }
    changed_.notify_all();
    std::vector<std::string> lines;
    while (running_) {
        pollfd fds[2] = {{pty_->masterFd(), POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        const auto wake = nextWake();
        // With no deadline ppoll blocks until input or a wake byte arrives.
        const timespec timeout = wake ? toTimespec(*wake - Clock::now()) : timespec{};
        const int n = ppoll(fds, 2, wake ? &timeout : nullptr, nullptr);
        // On EINTR n is negative, so both revents checks are skipped and the pass goes on to the
        // splitter and due bytes.
        if (n < 0 && errno != EINTR) {
            note(std::string("bus stopped: poll failed: ") + std::strerror(errno), lines);
            publish(lines);
            break;
        }
        if (n > 0 && (fds[0].revents & POLLIN)) readLine(Clock::now(), lines);
        // A wake byte moves queued presses into pending_; on stop it only breaks the wait so
        // running_ is checked again.
        if (n > 0 && (fds[1].revents & POLLIN)) takePresses();
        // The bus keeps a slave descriptor open, so a hang-up or an error here
        // means the pty itself is gone; polling on would only spin.
        if (n > 0 && !(fds[0].revents & POLLIN) &&
            (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))) {
            note("bus stopped: the pseudo-terminal failed", lines);
            publish(lines);
            break;
        }
        // Polled after reading, so a run that fell silent during the wait closes in this pass; all
        // pieces of one run carry the whole run's times.
        for (const auto& run : splitter_.takeFinished(Clock::now())) {
            const std::vector<Bytes> frames = takeApart(run.bytes);
            if (frames.size() > 1) {
                note("no silence in " + hexBytes(run.bytes) + ": taken apart into " +
                         std::to_string(frames.size()) + " frames",
                     lines);
            }
            for (const auto& bytes : frames) {
                handleFrame({run.firstByte, run.lastByte, bytes}, Clock::now(), lines);
            }
        }
        // Runs every pass, so a reply queued by handleFrame with zero delay goes out in the same
        // pass.
        sendDueReplies(Clock::now(), lines);
        publish(lines);
    }
    // Also cleared when the loop ends on an error, so isRunning turns false though stop is still
    // needed to join the thread.
    running_ = false;
}

void PanelBus::readLine(Clock::time_point now, std::vector<std::string>& lines) {
    // Reads until read returns zero or fails, so one POLLIN drains bursts larger than the buffer,
    // and every chunk gets the same time.
    Bytes chunk(4096);
    for (;;) {
        const ssize_t got = read(pty_->masterFd(), chunk.data(), chunk.size());
        if (got > 0) {
            splitter_.feed(Bytes(chunk.begin(), chunk.begin() + got), now);
            continue;
        }
        // EAGAIN and EINTR end the drain quietly, and so does a zero-length read; any other error
        // is logged.
        if (got < 0 && errno != EAGAIN && errno != EINTR) {
            note(std::string("read failed: ") + std::strerror(errno), lines);
        }
        return;
    }
}

void PanelBus::handleFrame(const TimedBytes& frame, Clock::time_point now,
                           std::vector<std::string>& lines) {
    // Parsed once and the same result goes to every panel, each of which decides whether the frame
    // concerns it.
    const PanelFrame parsed = parsePanelFrame(frame.bytes);
    const int speed = lineSpeed();
    std::vector<std::string> mine{"received " + hexBytes(frame.bytes) + ": " +
                                  describeFrame(parsed)};
    // Replies with equal delays collide into one write, while different delays become separate
    // writes, sent in order of their due times.
    std::map<Clock::duration, std::vector<Bytes>> answers;  // by delay
    std::size_t answering = 0;
    {
        // The frame and its effect on the panels become visible together.
        std::lock_guard lock(mutex_);
        for (auto& panel : panels_) {
            PanelResponse r = panel.handleFrame(parsed, speed);
            if (!r.description.empty()) mine.push_back("  " + r.description);
            if (r.reply.empty()) continue;
            answers[r.delay].push_back(std::move(r.reply));
            ++answering;
        }
        for (const auto& [delay, replies] : answers) {
            if (replies.size() > 1) {
                mine.push_back("  " + std::to_string(replies.size()) +
                               " panels answer at once: their bytes collide");
            }
        }
        // Appended under the same lock as the panel updates, which is what lets waitForFrames
        // imply that panels() shows the frame's effect.
        frames_.push_back(frame);
        log_.insert(log_.end(), mine.begin(), mine.end());
    }
    changed_.notify_all();
    record({frame.firstByte, true, frame.bytes, describeFrame(parsed)});
    for (const auto& [delay, replies] : answers) {
        const std::string words = replies.size() == 1
                                      ? "answer: " + describeReply(replies.front())
                                      : std::to_string(replies.size()) + " answers collided";
        // Each delay group becomes one pending item due at now plus its delay, with no note and
        // listed left true, so it gets its own sent line.
        pending_.push_back({now + delay, collide(replies), words});
    }
    lines.insert(lines.end(), mine.begin(), mine.end());
}

void PanelBus::sendDueReplies(Clock::time_point now, std::vector<std::string>& lines) {
    // The partition is stable, so due items are written in queue order and the press bytes keep
    // their order; later ones wait for a later pass.
    auto due = std::stable_partition(pending_.begin(), pending_.end(),
                                     [&](const PendingReply& p) { return p.due <= now; });
    for (auto it = pending_.begin(); it != due; ++it) {
        if (!it->note.empty()) note(it->note, lines);
        // Never block the bus on a tool that has stopped reading: what does not fit is lost.
        const ssize_t put = write(pty_->masterFd(), it->bytes.data(), it->bytes.size());
        // A failed write counts as zero bytes sent, so every byte of that reply is logged as lost.
        const auto sent = static_cast<std::size_t>(std::max<ssize_t>(put, 0));
        Bytes wire(it->bytes.begin(), it->bytes.begin() + static_cast<long>(sent));
        std::string line = "sent " + hexBytes(wire);
        if (sent < it->bytes.size())
            line +=
                " (the line is full: " + std::to_string(it->bytes.size() - sent) + " bytes lost)";
        // Press bytes are unlisted, so each single byte gets a line only when it is cut short.
        if (it->listed || sent < it->bytes.size()) note(line, lines);
        record({now, false, wire, it->words});
        // The lock is taken only after the write, so the mutex is never held during I/O.
        std::lock_guard lock(mutex_);
        replies_.push_back({now, now, std::move(wire)});
    }
    pending_.erase(pending_.begin(), due);
    // Notifies even when nothing was due; the waiters check their predicates again.
    changed_.notify_all();
}

void PanelBus::note(const std::string& line, std::vector<std::string>& lines) {
    {
        std::lock_guard lock(mutex_);
        log_.push_back(line);
    }
    lines.push_back(line);
}

void PanelBus::publish(std::vector<std::string>& lines) {
    // The sinks are copied under the lock and called outside it, so a sink may call back into the
    // bus, such as logLines, without deadlocking.
    std::function<void(const std::string&)> sink;
    std::function<void(const FrameRecord&)> frameSink;
    {
        std::lock_guard lock(mutex_);
        sink = sink_;
        frameSink = frameSink_;
    }
    if (sink) {
        for (const auto& line : lines) sink(line);
    }
    if (frameSink) {
        for (const auto& frame : records_) frameSink(frame);
    }
    // Cleared even when no sink is set; the lines themselves stay in log_.
    lines.clear();
    records_.clear();
}

namespace {
constexpr int kUsualRate = 9600;
}  // namespace

// Uses the first panel with the address; with no match items stays empty, queueOnLine does nothing
// and 0 is returned.
std::size_t PanelBus::press(std::uint8_t address, int key, int action) {
    std::vector<Bytes> items;
    std::chrono::milliseconds interval{0};
    int rate = 0;
    {
        std::lock_guard lock(mutex_);
        for (const VirtualPanel& panel : panels_) {
            if (panel.state().address != address) continue;
            items = pressItems(panel.state(), key, action);
            interval = std::chrono::milliseconds(panel.state().dataInterval);
            rate = panel.state().baudRate;
            break;
        }
    }
    const std::string who = "panel " + hexByte(address) + ": key " + std::to_string(key) + ", " +
                            actionName(action) + " pressed";
    queueOnLine(items, interval, rate, who);
    return items.size();
}

void PanelBus::babble(const Bytes& bytes) {
    // Rate 0 lets queueOnLine fall back to the line's rate or 9600.
    queueOnLine({bytes}, std::chrono::milliseconds(0), 0, "noise on the line");
}

void PanelBus::queueOnLine(const std::vector<Bytes>& items, std::chrono::milliseconds interval,
                           int rate, const std::string& who) {
    if (items.empty()) return;
    // The line's rate as the tool set it; else the panel's; else the usual 9600.
    if (const int line = lineSpeed()) rate = line;
    if (rate <= 0) rate = kUsualRate;
    // Ten bits a byte: at 9600 bit/s a byte takes 10/9600 s, about 1.04 ms.
    const auto byteTime =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(10.0 / rate));
    {
        std::lock_guard lock(mutex_);
        // Starts at the later of now and the end of earlier queued bytes, so two presses never
        // overlap; pressesEnd_ starts at the clock's epoch, so now wins at first.
        Clock::time_point at = std::max(Clock::now(), pressesEnd_);
        for (std::size_t i = 0; i < items.size(); ++i) {
            // The interval counts from the end of the previous item: two three-byte items at 9600
            // with 50 ms start about 53.1 ms apart.
            if (i > 0) at += interval;
            for (std::size_t b = 0; b < items[i].size(); ++b) {
                std::string said;
                if (b == 0) {
                    said = who + ", item " + std::to_string(i + 1) + "/" +
                           std::to_string(items.size()) + ": " + hexBytes(items[i]);
                }
                // Each byte is its own unlisted pending item, written at its own time, and the
                // description rides only on an item's first byte.
                presses_.push_back({at, {items[i][b]}, {}, std::move(said), false});
                at += byteTime;
            }
        }
        pressesEnd_ = at;
    }
    const char wakeByte = 1;
    // Wakes the bus thread so it takes presses_ into pending_ and recomputes its timeout.
    [[maybe_unused]] auto n = write(wakeWrite_, &wakeByte, 1);
}

void PanelBus::takePresses() {
    char drained[64];
    // Drains every wake byte so the pipe stops reporting readable; several presses are taken over
    // in one move.
    while (read(wakeRead_, drained, sizeof drained) > 0) {
    }
    std::lock_guard lock(mutex_);
    pending_.insert(pending_.end(), std::make_move_iterator(presses_.begin()),
                    std::make_move_iterator(presses_.end()));
    presses_.clear();
}

std::optional<Clock::time_point> PanelBus::nextWake() const {
    // The earliest of the splitter's deadline and every pending due time; nullopt when there is
    // neither, so ppoll waits without a timeout.
    std::optional<Clock::time_point> wake = splitter_.deadline();
    for (const auto& p : pending_) {
        if (!wake || p.due < *wake) wake = p.due;
    }
    return wake;
}

}  // namespace sim
