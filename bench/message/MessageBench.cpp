// Parsing and decoding every part of the same generated mailbox through MailMessage and through
// GMime 3, one after the other in one run. Bytes per second counts the raw message bytes.

#include "MessageSet.h"
#include "mail/message/Lines.h"
#include "mail/message/MailMessage.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <gmime/gmime.h>

namespace {

// The set is built on the first call and kept in a function-local static, so generating the 200
// messages stays out of every timed iteration and both benchmarks parse the same bytes.
const pv::bench::MessageSet& messageSet() {
    static const pv::bench::MessageSet set = pv::bench::generateMessageSet(200);
    return set;
}

void MailMessageParse(benchmark::State& state) {
    const auto& set = messageSet();
    // Each iteration parses every message from its split lines and adds up the decoded attachment
    // bodies, text lines, subject and sender; the sum goes to DoNotOptimize so the work cannot be
    // dropped, and decoded_MB shows how much each parser produced.
    for (auto _ : state) {
        std::size_t decoded = 0;
        for (const auto& raw : set.messages) {
            pv::message::MailMessage message;
            message.SetRawMail(pv::message::splitLines(raw));
            for (const auto& item : message.AttachedFiles)
                decoded += item.Body().size();
            for (const auto& line : message.Text)
                decoded += line.size();
            decoded += message.Subject.size() + message.From.size();
        }
        benchmark::DoNotOptimize(decoded);
        state.counters["decoded_MB"] = double(decoded) / 1e6;
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(set.totalBytes));
}

// Callback for g_mime_message_foreach: only leaf parts carry content, so multipart containers
// return at once. The content is decoded by writing it into a memory stream, and the stream's
// length is added to the std::size_t counter passed as data.
void decodePart(GMimeObject*, GMimeObject* part, gpointer data) {
    if (!GMIME_IS_PART(part))
        return;
    GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(part));
    if (!content)
        return;
    GMimeStream* out = g_mime_stream_mem_new();
    g_mime_data_wrapper_write_to_stream(content, out);
    *static_cast<std::size_t*>(data) += std::size_t(g_mime_stream_length(out));
    g_object_unref(out);
}

void GMimeParse(benchmark::State& state) {
    const auto& set = messageSet();
    // GMime has to be initialised before any stream or parser is made.
    g_mime_init();
    for (auto _ : state) {
        std::size_t decoded = 0;
        for (const auto& raw : set.messages) {
            GMimeStream* stream = g_mime_stream_mem_new_with_buffer(raw.data(), raw.size());
            GMimeParser* parser = g_mime_parser_new_with_stream(stream);
            GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
            // A message that fails to parse gives null and adds nothing, while the parser and
            // stream are released either way.
            if (message) {
                const char* subject = g_mime_message_get_subject(message);
                decoded += subject ? std::strlen(subject) : 0;
                g_mime_message_foreach(message, decodePart, &decoded);
                g_object_unref(message);
            }
            g_object_unref(parser);
            g_object_unref(stream);
        }
        benchmark::DoNotOptimize(decoded);
        state.counters["decoded_MB"] = double(decoded) / 1e6;
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(set.totalBytes));
}

BENCHMARK(MailMessageParse)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(GMimeParse)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
