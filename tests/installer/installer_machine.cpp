// The installer tests' virtual PC.
#include "tests/installer/installer_machine.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "installer/program_stop.h"
#include "installer/zkinst.h"
#include "pc/pc.h"
#include "startup/startup_names.h"
#include "tests/installer/installer_texts.h"

namespace zkinst_test {

std::string dos_text(const std::string& text) {
    std::string result;
    for (char c : text) {
        if (c == '\n') {
            result += '\r';
        }
        result += c;
    }
    return result;
}

folder_snapshot snapshot(const std::filesystem::path& folder) {
    folder_snapshot files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = std::filesystem::relative(entry.path(), folder).string();
        files[name] = entry.is_regular_file() ? read_host_file(entry.path()) : "<folder>";
    }
    return files;
}

std::string read_host_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_host_file(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void make_read_only(const std::filesystem::path& file) {
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
}

void installer_machine::SetUp() {
    char pattern[] = "/tmp/zkinst-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(root_ / "C");
    std::filesystem::create_directories(root_ / "A");
    pc_host::reset_machine();
    startup::use_default_names();
    pc_host::map_drive('C', root_ / "C");
    pc_host::map_drive('A', root_ / "A");
    pc_host::set_current_drive(DRIVE_C);
    pc_host::set_program_path("A:\\ZKINST.EXE");
    pc_host::set_clock({1996, 12, 25}, {10, 30, 0, 0});
    pc_host::set_stdout_mode(pc_host::stdout_mode::redirected);
}

void installer_machine::TearDown() {
    // Read-only files must become writable again before they can go.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
    }
    std::filesystem::remove_all(root_);
}

namespace {

std::filesystem::path host_path_on_c(const std::string& name) {
    std::string dos_path = "C:\\" + name;
    for (char& c : dos_path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return pc_host::host_path_of(dos_path);
}

}  // namespace

void installer_machine::write_c(const std::string& name, const std::string& bytes) {
    const std::filesystem::path existing = host_path_on_c(name);
    write_host_file(std::filesystem::exists(existing) ? existing : on_c(name), bytes);
}

std::string installer_machine::read_c(const std::string& name) const {
    return read_host_file(host_path_on_c(name));
}

bool installer_machine::exists_c(const std::string& name) const {
    const std::filesystem::path path = host_path_on_c(name);
    return !path.empty() && std::filesystem::exists(path);
}

void installer_machine::map_extra_drive(char letter) {
    const std::filesystem::path folder = root_ / std::string(1, letter);
    std::filesystem::create_directories(folder);
    pc_host::map_drive(letter, folder);
}

void installer_machine::fill_installation_disk() {
    write_host_file(on_a("TORV_ZK/ZKCD_DRV.SYS"), std::string("driver\0bytes", 12));
    write_host_file(on_a("TORV_ZK/CORELCDX.COM"), "extension bytes");
}

pc_host::run_result installer_machine::run_installer(const std::string& keys) {
    pc_host::queue_keys(keys);
    return pc_host::run_guarded(zkinst::main);
}

namespace {

void (*step_to_run)() = nullptr;

int run_one_step(int, char**) {
    zkinst::start_drive = DRIVE_C;
    zkinst::reserved_drive_letters = zkinst::RESERVED_DRIVE_LETTERS_FOR_CD;
    step_to_run();
    return 0;
}

}  // namespace

pc_host::run_result installer_machine::run_step(void (*step)()) {
    step_to_run = step;
    return pc_host::run_guarded(run_one_step);
}

pc_host::run_result installer_machine::run_step_from_a(void (*step)()) {
    pc_host::set_current_drive(DRIVE_A);
    return run_step(step);
}

void installer_machine::expect_stopped(const pc_host::run_result& result,
                                       const std::string& message) {
    EXPECT_TRUE(result.ended_by_end_process);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(output(), message);
    EXPECT_EQ(pc::current_drive(), DRIVE_C);
    EXPECT_EQ(pc_host::open_handle_count(), 0);
}

namespace {

// More writes (or reads) than any rewrite of the test files needs.
constexpr int MAX_FAILING_WRITES = 1000;

}  // namespace

int installer_machine::fail_each_write(const std::string& name, const std::string& bytes,
                                       void (*step)(), const std::string& message) {
    return fail_each(pc_host::fail_writes_after, "writes", name, bytes, step, message);
}

int installer_machine::fail_each_read(const std::string& name, const std::string& bytes,
                                      void (*step)(), const std::string& message) {
    return fail_each(pc_host::fail_reads_after, "reads", name, bytes, step, message);
}

int installer_machine::fail_each(void (*fail_after)(int), const std::string& what,
                                 const std::string& name, const std::string& bytes, void (*step)(),
                                 const std::string& message) {
    for (int failing = 0;; ++failing) {
        SCOPED_TRACE(what + " before the failure: " + std::to_string(failing));
        write_c(name, bytes);
        fail_after(failing);
        const pc_host::run_result result = run_step_from_a(step);
        if (!result.ended_by_end_process) {
            return failing;
        }
        expect_stopped(result, message);
        EXPECT_EQ(read_c(name), bytes);
        start_afresh();
        if (failing == MAX_FAILING_WRITES) {
            ADD_FAILURE() << "the step never completed";
            return failing;
        }
    }
}

void template_machine::SetUp() {
    installer_machine::SetUp();
    fill_installation_disk();
    write_c("CONFIG.SYS", DOS6_CONFIG);
    write_c("AUTOEXEC.BAT", DOS6_AUTOEXEC);
}

}  // namespace zkinst_test
