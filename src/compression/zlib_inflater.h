#pragma once

#include "core/ports/inflater.h"

#include <memory>

namespace vesk {

// The Inflater port over zlib (the zlib format, which MCCP2 sends).
class ZlibInflater : public Inflater {
public:
    ZlibInflater();
    ~ZlibInflater() override;
    ZlibInflater(const ZlibInflater&) = delete;
    ZlibInflater& operator=(const ZlibInflater&) = delete;

    void start() override;
    Step inflate(std::string_view input, std::span<char> output) override;

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
};

} // namespace vesk
