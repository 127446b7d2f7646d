#pragma once
// A bus of virtual panels behind a pseudo-terminal. The tool opens the pty's
// slave (usually through a ports/COM<n> link) as if it were the adapter; a
// thread of the bus reads the master end, cuts the stream into frames by
// silence, hands every frame to every panel and writes their answers back.
//
//   sim::PanelBus bus({sim::makePanel(0x01)});
//   bus.start(portsDir + "/COM9");
//   ... drive the tool ...
//   bus.waitForFrames(2, std::chrono::seconds(5));
//   bus.panels()[0].configState, bus.receivedFrames()[1].bytes, ...

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "FrameSplitter.h"
#include "VirtualPanel.h"

class PtyPair;

namespace sim {

// Answers that go out at the same moment share the wire: their bytes
// interleave, one from each in turn (A0 B0 A1 B1 ...). Panels that answer
// after different delays answer one after the other.
Bytes collide(const std::vector<Bytes>& replies);

// One frame on the bus as the panels saw it: what the tool sent them, or what
// they put on the line themselves.
struct FrameRecord {
    Clock::time_point at;  // a received frame's first byte, or the moment a reply went out
    bool fromTool = true;  // received by the panels; false for their reply
    Bytes bytes;
    std::string words;  // what the panels made of it, as the log lines say
};

class PanelBus {
public:
    explicit PanelBus(std::vector<PanelState> panels = {PanelState{}});
    ~PanelBus();
    PanelBus(const PanelBus&) = delete;
    PanelBus& operator=(const PanelBus&) = delete;

    // Opens a fresh pty, publishes its slave as linkPath (when given; the
    // folder must exist) and starts the bus thread; returns once the thread
    // is listening, so no two early frames can pile up unread. False when
    // already running or when the pty or the link cannot be made.
    bool start(const std::string& linkPath = {});
    // Stops the thread and closes the pty, removing the link. Logs stay.
    void stop();
    bool isRunning() const;
    std::string slavePath() const;
    // The rate the tool set on the line, in bit/s; 0 before anyone set one.
    int lineSpeed() const;

    // Snapshots, safe while the bus runs. A frame is handed to the panels in
    // the same step that records it, so once waitForFrames(n) has returned
    // true, panels() shows the effect of the first n frames.
    std::vector<PanelState> panels() const;
    void setPanels(std::vector<PanelState> panels);
    // Every frame with its arrival times; frames taken apart from one run
    // (see takeApart) share the run's times.
    std::vector<TimedBytes> receivedFrames() const;
    std::vector<TimedBytes> sentReplies() const;  // what the panels put on the line
    std::vector<std::string> logLines() const;

    // True once at least count frames (replies) are recorded, false on timeout.
    bool waitForFrames(std::size_t count, std::chrono::milliseconds timeout) const;
    bool waitForReplies(std::size_t count, std::chrono::milliseconds timeout) const;
    // Forgets recorded frames, replies and log lines (not the panels' state).
    void clearLog();

    // Called on the bus thread with every log line as it happens.
    void setLogSink(std::function<void(const std::string&)> sink);
    // Called on the bus thread with every frame, received or sent, as it happens.
    void setFrameSink(std::function<void(const FrameRecord&)> sink);

    // The panel at the address has key (1..4) pressed with action (0..4): it
    // puts its learnt data for them on the line as a panel does, byte after
    // byte at the line's rate (ten bits a byte), its multi-data interval
    // between two items, after anything pressed before has gone out. Returns
    // the items queued: 0 when no panel has the address or nothing is learnt.
    std::size_t press(std::uint8_t address, int key, int action);
    // Bytes on the line from no panel (noise, a device of another kind), sent
    // as a press is, after anything queued before.
    void babble(const Bytes& bytes);

private:
    struct PendingReply {
        Clock::time_point due;
        Bytes bytes;
        std::string words;
        std::string note;    // said when it goes out
        bool listed = true;  // a "sent" line of its own (not for each byte of a press)
    };

    void run();
    void readLine(Clock::time_point now, std::vector<std::string>& lines);
    void handleFrame(const TimedBytes& frame, Clock::time_point now,
                     std::vector<std::string>& lines);
    void sendDueReplies(Clock::time_point now, std::vector<std::string>& lines);
    void takePresses();
    void queueOnLine(const std::vector<Bytes>& items, std::chrono::milliseconds interval, int rate,
                     const std::string& who);
    // Keeps the line in the log and queues it for the sink.
    void note(const std::string& line, std::vector<std::string>& lines);
    void publish(std::vector<std::string>& lines);
    void record(FrameRecord frame);
    std::optional<Clock::time_point> nextWake() const;

    std::unique_ptr<PtyPair> pty_;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::thread thread_;
    std::atomic<bool> running_{false};
    bool listening_ = false;  // guarded by mutex_

    // Only the bus thread touches these while it runs.
    FrameSplitter splitter_;
    std::vector<PendingReply> pending_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<VirtualPanel> panels_;
    std::vector<TimedBytes> frames_;
    std::vector<TimedBytes> replies_;
    std::vector<std::string> log_;
    std::function<void(const std::string&)> sink_;
    // Presses queued by other threads, taken over by the bus thread.
    std::vector<PendingReply> presses_;
    Clock::time_point pressesEnd_{};
    std::function<void(const FrameRecord&)> frameSink_;
    // Frames waiting for the frame sink; only the bus thread touches them.
    std::vector<FrameRecord> records_;
};

}  // namespace sim
