/*
 * Short builders for template elements and bands, and readers that get text and page count out of
 * a PDF by running pdftotext and pdfinfo, which must be installed.
 */
#pragma once

#include "reportrenderer.h"
#include "reporttemplate.h"
#include "tempdirs.h"

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace reporttest {

// The box starts 0.5 below the band's top and is 5 high, so it ends at 5.5 and fits a band of
// height 6.
inline report::Element textAt(report::ElementKind kind, double x, double width, const QString& text,
                              const QString& pipeline = {}, const QString& field = {})
{
    report::Element e;
    e.kind = kind;
    e.rect = QRectF(x, 0.5, width, 5);
    e.text = text;
    e.pipeline = pipeline;
    e.field = field;
    return e;
}

inline report::Band band(report::BandKind kind, double height, std::vector<report::Element> elements,
                         const QString& pipeline = {}, const QString& groupField = {})
{
    report::Band b;
    b.kind = kind;
    b.height = height;
    b.elements = std::move(elements);
    b.pipeline = pipeline;
    b.groupField = groupField;
    return b;
}

// The text of a PDF as pdftotext reads it, page breaks as form feeds.
inline QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pdfPages(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    // A tool that does not start, takes over a minute or reports an error gives -1, which no real
    // page count equals.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    // "Pages:" has six characters, hence mid(6): "Pages:   3" gives 3.
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace reporttest
