#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

// The console reporter that also keeps the real time of each benchmark (of its median when it
// is repeated), by name.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }

    double time(const std::string& name) const
    {
        const auto it = m_times.find(name);
        return it == m_times.end() ? 0.0 : it->second;
    }
    // a / b, 0 when b did not run
    double ratio(const std::string& a, const std::string& b) const
    {
        const double y = time(b);
        return y > 0 ? time(a) / y : 0.0;
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace bench
