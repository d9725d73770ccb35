// Feeds arbitrary bytes, in arbitrary chunks, through the control connection's reader: line
// cutting, reply classification, decoding and the reading of results out of replies. Nothing
// may crash, read outside a buffer or loop forever.
#include "ftp/engine/OverbyteIcsFtpCliInterpret.h"
#include "ftp/engine/OverbyteIcsFtpCliOtp.h"
#include "ftp/engine/OverbyteIcsFtpCliReply.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte picks the options and the chunk size.
    const bool acceptLF = data[0] & 1;
    const bool autoDetect = data[0] & 2;
    const unsigned codePage = (data[0] & 4) ? 65001 : 0;
    const size_t chunk = 1 + data[1] % 64;
    data += 2;
    size -= 2;

    TFtpReplyReader reader;
    reader.SetAcceptLF(acceptLF);
    TFtpReplyTracker tracker;
    for (size_t at = 0; at < size; at += chunk) {
        const qsizetype count = qsizetype(std::min(chunk, size - at));
        if (reader.Room() < count)
            return 0; // the engine drops the connection here
        reader.Feed(reinterpret_cast<const char *>(data + at), count);
        for (;;) {
            QByteArray raw;
            const TFtpReplyReader::TResult result = reader.Next(raw);
            if (result == TFtpReplyReader::TResult::NeedMore)
                break;
            if (result != TFtpReplyReader::TResult::Line)
                return 0;
            const QString line = FtpDecodeLine(raw, codePage, autoDetect);
            int code = 0;
            tracker.Classify(line, code);
            TFtpReplyScanner scanner(line);
            scanner.NextQuoted();
            FtpTokenToInt64(scanner.NextToken());
            FtpMdtmToDateTime(scanner.NextToken());
            TFtpExtensions extensions;
            QString facts, languages;
            FtpFeatLine(line, extensions, facts, languages);
            TOtpChallenge challenge;
            OtpParseChallenge(line, challenge);
        }
    }
    return 0;
}
