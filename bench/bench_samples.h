#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// Per-step timings of one measure, printed next to a plain-Qt baseline of the same work measured in the same run.
struct BenchSamples {
    std::vector<double> ms;

    void time(const std::function<void()>& step)
    {
        QElapsedTimer clock;
        clock.start();
        step();
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    double median() const
    {
        if (ms.empty())
            return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    double worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

// How many steps each measure takes: BRISANEL_BENCH_ROUNDS, else the default given.
inline int benchRounds(int fallback)
{
    bool ok = false;
    const int rounds = qEnvironmentVariableIntValue("BRISANEL_BENCH_ROUNDS", &ok);
    return ok && rounds > 0 ? rounds : fallback;
}

inline void benchPrintHeader()
{
    std::printf("%-44s %10s %10s %14s %14s %8s\n", "measure", "median ms", "worst ms", "baseline med", "baseline worst",
        "ratio");
}

inline void benchPrintRow(const char* measure, const BenchSamples& app, const BenchSamples& baseline)
{
    const double ratio = baseline.median() > 0 ? app.median() / baseline.median() : 0;
    std::printf("%-44s %10.3f %10.3f %14.3f %14.3f %8.2f\n", measure, app.median(), app.worst(), baseline.median(),
        baseline.worst(), ratio);
    std::fflush(stdout);
}
