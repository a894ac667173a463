#pragma once

#include <QByteArray>
#include <QFile>

#include <cstring>

namespace bench {

// The peak of the process's resident memory while work runs, above what it held before (kB),
// read from /proc/self/status after the peak was reset through /proc/self/clear_refs; -1 where
// the peak cannot be reset.
class PeakMemory {
public:
    PeakMemory()
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        m_reset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
        m_before = statusKb("VmRSS:");
    }
    long aboveStart() const { return m_reset ? statusKb("VmHWM:") - m_before : -1; }

    static long statusKb(const char* key)
    {
        QFile f(QStringLiteral("/proc/self/status"));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith(key))
                return line.mid(int(std::strlen(key))).trimmed().split(' ').first().toLong();
        return -1;
    }

private:
    bool m_reset = false;
    long m_before = 0;
};

} // namespace bench
