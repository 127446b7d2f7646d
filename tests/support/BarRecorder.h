#pragma once
// Every value a progress bar takes, with the moment it took it.

#include <QList>
#include <QObject>
#include <QProgressBar>
#include <vector>

#include "Timing.h"

class BarRecorder : public QObject {
public:
    explicit BarRecorder(QProgressBar* bar) {
        connect(bar, &QProgressBar::valueChanged, this, [this](int value) {
            values.push_back(value);
            times.push_back(SteadyClock::now());
        });
    }
    QList<int> values;
    std::vector<SteadyClock::time_point> times;
};
