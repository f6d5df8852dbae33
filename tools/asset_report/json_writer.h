// A small streaming JSON writer for demo-inspect: objects, arrays, strings
// (bytes above 0x7F taken as Latin-1), integers and floats (non-finite ones
// as null), indented two spaces a level.
#pragma once
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

class JsonWriter {
public:
    explicit JsonWriter(FILE* out) : out_(out) {}

    void begin_object(const char* key = nullptr) { open(key, '{'); }
    void end_object() { close('}'); }
    // An array written on one line, nested arrays included, when `one_line`.
    void begin_array(const char* key = nullptr, bool one_line = false)
    {
        open(key, '[');
        if (one_line && inline_from_ == 0)
            inline_from_ = counts_.size();
    }
    void end_array() { close(']'); }

    void string(const char* key, const std::string& value)
    {
        item(key);
        quoted(value);
    }
    void integer(const char* key, long long value)
    {
        item(key);
        std::fprintf(out_, "%lld", value);
    }
    void boolean(const char* key, bool value)
    {
        item(key);
        std::fputs(value ? "true" : "false", out_);
    }
    void number(const char* key, double value)
    {
        item(key);
        if (std::isfinite(value))
            std::fprintf(out_, "%.9g", value);
        else
            std::fputs("null", out_);
    }
    // [x, y, z] on one line.
    void vector(const char* key, double x, double y, double z)
    {
        begin_array(key, true);
        number(nullptr, x);
        number(nullptr, y);
        number(nullptr, z);
        end_array();
    }
    // Ends the document with a line feed.
    void finish() { std::fputs("\n", out_); }

private:
    void open(const char* key, char bracket)
    {
        item(key);
        std::fputc(bracket, out_);
        counts_.push_back(0);
    }
    void close(char bracket)
    {
        const bool empty = counts_.back() == 0;
        if (!empty && !one_line())
            newline_before_close();
        if (inline_from_ == counts_.size())
            inline_from_ = 0;
        counts_.pop_back();
        std::fputc(bracket, out_);
    }
    bool one_line() const { return inline_from_ != 0; }
    void item(const char* key)
    {
        if (!counts_.empty()) {
            if (counts_.back()++ > 0)
                std::fputc(',', out_);
            if (!one_line())
                newline();
            else if (counts_.back() > 1)
                std::fputc(' ', out_);
        }
        if (key) {
            quoted(key);
            std::fputs(": ", out_);
        }
    }
    void newline()
    {
        std::fputc('\n', out_);
        for (size_t i = 0; i < counts_.size(); ++i)
            std::fputs("  ", out_);
    }
    void newline_before_close()
    {
        std::fputc('\n', out_);
        for (size_t i = 1; i < counts_.size(); ++i)
            std::fputs("  ", out_);
    }
    void quoted(const std::string& text)
    {
        std::fputc('"', out_);
        for (unsigned char c : text) {
            if (c == '"' || c == '\\')
                std::fprintf(out_, "\\%c", c);
            else if (c < 0x20 || c >= 0x7F)
                std::fprintf(out_, "\\u%04x", c);
            else
                std::fputc(c, out_);
        }
        std::fputc('"', out_);
    }

    FILE* out_;
    std::vector<int> counts_;   // items written so far, per open level
    size_t inline_from_ = 0;    // level from which everything is on one line; 0: none
};
