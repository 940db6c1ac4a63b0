// SPDX-License-Identifier: MIT
// Feeds any bytes to the record reader and reads fields until it throws: the reader must
// end every input with a field or one of its own errors, within its limits.
#include "error.h"
#include "records.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Records::Reader reader(buffer, QStringLiteral("input"));
    try {
        // n bytes hold at most n + 1 fields (a comma at the end adds an empty one), so the
        // read after those must throw.
        for (size_t i = 0; i <= size + 1; ++i) {
            // Each byte decodes to at most one UTF-16 unit, so a longer field broke the limit.
            if (reader.readField().size() > Records::Reader::maxFieldBytes)
                std::abort();
        }
    } catch (const Error& error) {
        if (error.number() != Error::InputPastEnd && error.number() != Error::FieldTooLong)
            std::abort(); // reading from memory fails only at the end or at the limit
        return 0;
    }
    std::abort(); // more fields than the input could hold: the reader never got to the end
}
