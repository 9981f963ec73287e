// An outside command interpreter (COMSPEC): run as `program /c text` from an
// argument vector, never through a shell, with its output on the program's
// standard output. A name without a slash is looked up along the host PATH.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "pc/host/interpreter.h"
#include "pc/pc.h"

extern char** environ;

namespace pc_host::detail {

namespace {

constexpr size_t OUTPUT_CHUNK = 4096;

// Host programs end their lines with LF alone; on the DOS screen a line end
// is CR LF, so a lone LF gets its CR.
class line_end_writer {
  public:
    void write(const char* data, size_t length) {
        std::string out;
        for (size_t i = 0; i < length; ++i) {
            if (data[i] == '\n' && previous_ != '\r') {
                out += '\r';
            }
            out += data[i];
            previous_ = data[i];
        }
        pc::write_stdout(out.data(), out.size());
    }

  private:
    char previous_ = '\0';
};

void copy_output(int from) {
    line_end_writer writer;
    char buffer[OUTPUT_CHUNK];
    for (;;) {
        ssize_t count = ::read(from, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return;
        }
        writer.write(buffer, static_cast<size_t>(count));
    }
}

void wait_for(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

// Standard input from /dev/null (the keys belong to the program), standard
// output and error into the pipe.
bool prepare_child_files(posix_spawn_file_actions_t* actions, int pipe_write) {
    return posix_spawn_file_actions_addopen(actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
           posix_spawn_file_actions_adddup2(actions, pipe_write, STDOUT_FILENO) == 0 &&
           posix_spawn_file_actions_adddup2(actions, pipe_write, STDERR_FILENO) == 0;
}

}  // namespace

bool run_external_interpreter(const std::string& program, const std::string& command_line) {
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    pid_t child = -1;
    bool started = false;
    if (prepare_child_files(&actions, pipe_ends[1])) {
        std::string slash_c = "/c";
        std::string text = command_line;
        char* argv[] = {const_cast<char*>(program.c_str()), slash_c.data(), text.data(), nullptr};
        started = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv, environ) == 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    if (started) {
        copy_output(pipe_ends[0]);
        wait_for(child);
    }
    ::close(pipe_ends[0]);
    return started;
}

}  // namespace pc_host::detail
