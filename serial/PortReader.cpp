/*
 * This is the locked queue shared by the reading side and the owner. keep adds a read and marks it
 * untold. markTold reports that only once, and takeReads and dropReads empty the queue.
 */
#include "PortReader.h"

#include <utility>

std::vector<PortReader::Read> PortReader::takeReads() {
    const std::lock_guard<std::mutex> lock(mutex_);
    untold_ = false;
    return std::exchange(reads_, {});
}

bool PortReader::untold() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return untold_;
}

void PortReader::keep(Read read) {
    const std::lock_guard<std::mutex> lock(mutex_);
    reads_.push_back(std::move(read));
    untold_ = true;
}

bool PortReader::markTold() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(untold_, false);
}

void PortReader::dropReads() {
    const std::lock_guard<std::mutex> lock(mutex_);
    reads_.clear();
    untold_ = false;
}
