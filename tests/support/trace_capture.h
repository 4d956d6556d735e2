// Captures every trace line this process writes with OutputDebugStringA, in order and exactly as written.
#pragma once

#include <string>
#include <vector>

class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    std::vector<std::string> Lines() const;
    // The lines with the framework's suffixes taken off, for comparing with the texts the code traces.
    std::vector<std::string> Texts() const;
    bool Contains(const std::string& text) const;
    void Clear();
};

// The text of a trace line without its trailing underscores, spaces, line feed and carriage return.
std::string StripTraceSuffix(const std::string& line);
