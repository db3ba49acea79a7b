#pragma once

#include "audio/ReadOnlyFile.h"

#include <cstdint>

namespace vantor::app
{
// True for an Ogg file that the framework's Ogg Vorbis reader (libvorbisfile) opens at
// a cost that does not grow with what the file claims: one logical stream, whose pages
// from the start of the file up to the first audio page with a position are whole, in
// order and within 1 MiB (so the comment header, which libvorbis splits into one
// allocation per comment, is too); and whose last page the reader finds in the final
// 64 KiB, where it looks first. Otherwise the reader lists every stream that starts
// together (comparing each with all before it), parses the headers of every chained
// stream it finds by bisection (recursing once per stream: a file of some tens of
// thousands of them overflows the stack), and looks for the last page backwards,
// rereading from each step to the end (a long tail without pages takes practically
// for ever).
bool isPlainOggVorbis (const ReadOnlyFile& file, std::uint64_t fileSize);
}
