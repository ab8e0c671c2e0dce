#pragma once

#include <cstdio>

#include <QString>

// A child program's report to the test that started it: one line per fact, appended and
// flushed at once, so what was written survives a kill right after.
class ReportLines {
  public:
    explicit ReportLines(const char* path) : m_file(std::fopen(path, "a")) {}
    ~ReportLines() {
        if (m_file) std::fclose(m_file);
    }
    ReportLines(const ReportLines&) = delete;
    ReportLines& operator=(const ReportLines&) = delete;
    void Line(const QString& text) {
        if (!m_file) return;
        std::fputs(text.toUtf8().constData(), m_file);
        std::fputc('\n', m_file);
        std::fflush(m_file);
    }

  private:
    std::FILE* m_file;
};
