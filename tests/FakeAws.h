// The AWS command-line tool as the speech tests see it: a shell script that
// behaves like the real tool as far as the plug-in cares.
#pragma once

#include <sys/stat.h>

#include <fstream>
#include <string>

// A fake AWS tool: records every argument in a file of its own, prints
// voices.json for describe-voices and copies reply.mp3 to the output file for
// synthesize-speech; "status", "sleep" (or "<subcommand>.sleep"; the id of
// its child that sleeps goes to sleep.pid) and "error" files change how it
// behaves. Like the real tool, it writes its errors to standard error, takes
// a value that starts with "-" for a missing one, and answers in the user's
// default output format (here text) unless asked for JSON.
inline const char* const FAKE_AWS = R"sh(#!/bin/sh
dir="$FAKE_AWS_DIR"
i=0
for arg in "$@"; do
    printf '%s' "$arg" > "$dir/arg$i"
    i=$((i + 1))
done
printf '%s' "$#" > "$dir/argc"
for pause in "$dir/sleep" "$dir/$2.sleep"; do
    if [ -f "$pause" ]; then
        sleep "$(cat "$pause")" &
        printf '%s' "$!" > "$dir/sleep.pid"
        wait
    fi
done
previous=
for arg in "$@"; do
    if [ "$previous" = "--text" ] && [ "${arg#-}" != "$arg" ]; then
        printf '\nusage: aws [options] <command> <subcommand> [parameters]\naws: error: argument --text: expected one argument\n' >&2
        exit 252
    fi
    previous="$arg"
done
if [ -f "$dir/error" ]; then
    cat "$dir/error" >&2
    exit "$(cat "$dir/status" 2>/dev/null || echo 255)"
fi
case "$2" in
    describe-voices)
        if [ "$3 $4" = "--output json" ]; then
            cat "$dir/voices.json"
        else
            printf 'VOICES\tFemale\tJoanna\ten-US\tUS English\tJoanna\n'
        fi ;;
    synthesize-speech)
        for last; do :; done
        [ -f "$dir/reply.mp3" ] && cp "$dir/reply.mp3" "$last"
        printf '{\n  "ContentType": "audio/mpeg",\r\n  "RequestCharacters": "5"\n}\n' ;;
esac
exit "$(cat "$dir/status" 2>/dev/null || echo 0)"
)sh";

// Writes the fake tool as `binDir`/aws, with `voices` as its describe-voices
// answer and `mp3` as the audio it writes, both kept in `toolDir` (which the
// tool finds in FAKE_AWS_DIR); returns the tool's path.
inline std::string installFakeAws(const std::string& binDir, const std::string& toolDir, const std::string& voices,
                                  const std::string& mp3) {
    const std::string tool = binDir + "aws";
    std::ofstream(tool, std::ios::binary | std::ios::trunc) << FAKE_AWS;
    chmod(tool.c_str(), 0755);
    std::ofstream(toolDir + "voices.json", std::ios::binary | std::ios::trunc) << voices;
    std::ofstream(toolDir + "reply.mp3", std::ios::binary | std::ios::trunc) << mp3;
    return tool;
}
