#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <utility>
#include <vector>

// Times rounds of one piece of work one by one, so the spread shows (median, mean, 99th percentile and worst),
// and prints them next to a plain-Qt baseline of the same work measured in the same run.
namespace RoundTimings {

struct Figures {
    double median = 0;
    double mean = 0;
    double p99 = 0;
    double worst = 0;
};

// How many rounds a measure takes: "-iterations N" (CTest's smoke run passes 1), else the given default.
inline int rounds(int fallback)
{
    const QStringList args = QCoreApplication::arguments();
    const auto at = args.indexOf(QStringLiteral("-iterations"));
    if (at >= 0 && at + 1 < args.size())
        return std::max(1, args.at(at + 1).toInt());
    return fallback;
}

// Runs ours(i) and baseline(i) for i in [0, count), one after the other, so both see the same load of the
// machine; returns the milliseconds of each.
inline std::pair<Figures, Figures> measure(
    int count, const std::function<void(int)>& ours, const std::function<void(int)>& baseline)
{
    std::vector<double> ms[2];
    QElapsedTimer timer;
    for (int i = 0; i < count; ++i) {
        timer.start();
        ours(i);
        ms[0].push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.start();
        baseline(i);
        ms[1].push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    Figures f[2];
    for (int k = 0; k < 2; ++k) {
        std::vector<double>& v = ms[k];
        if (v.empty())
            continue;
        f[k].mean = std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
        std::sort(v.begin(), v.end());
        f[k].median = v[v.size() / 2];
        f[k].p99 = v[std::min(v.size() - 1, size_t(double(v.size()) * 0.99))];
        f[k].worst = v.back();
    }
    return {f[0], f[1]};
}

inline void print(const char* what, int count, const Figures& ours, const Figures& baseline)
{
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("%-44s %5d rounds  ms median %7.3f  mean %7.3f  p99 %7.3f  worst %7.3f\n", what, count, ours.median,
        ours.mean, ours.p99, ours.worst);
    std::printf("%-44s %5s         ms median %7.3f  mean %7.3f  p99 %7.3f  worst %7.3f\n", "  plain Qt baseline", "",
        baseline.median, baseline.mean, baseline.p99, baseline.worst);
    std::printf("%-44s %5s            ratio %7.2f        %7.2f       %7.2f         %7.2f\n", "  ours / baseline", "",
        ratio(ours.median, baseline.median), ratio(ours.mean, baseline.mean), ratio(ours.p99, baseline.p99),
        ratio(ours.worst, baseline.worst));
    std::fflush(stdout);
}

} // namespace RoundTimings
