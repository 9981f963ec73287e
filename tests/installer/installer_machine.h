// A virtual PC set up as the installer expects it: drive C: and the
// installation disk A: in fresh temporary folders, C: current, the program
// started as A:\ZKINST.EXE, a fixed date so REM stamps are known, and
// standard output collected so the texts can be compared byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "pc/host/machine.h"

namespace zkinst_test {

constexpr uint8_t DRIVE_A = 1;
constexpr uint8_t DRIVE_C = 3;

// The date stamp of the fixed test date.
inline constexpr char TEST_STAMP[] = "12-25-1996";

// The text with every "\n" written as CR LF, as DOS text files and the
// console hold it.
std::string dos_text(const std::string& text);

// Every file under a folder with its bytes, keyed by its path inside it.
using folder_snapshot = std::map<std::string, std::string>;
folder_snapshot snapshot(const std::filesystem::path& folder);

std::string read_host_file(const std::filesystem::path& file);
void write_host_file(const std::filesystem::path& file, const std::string& bytes);
void make_read_only(const std::filesystem::path& file);

class installer_machine : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // A new machine in new folders, for the next case of a table.
    void start_afresh() {
        TearDown();
        SetUp();
    }

    std::filesystem::path on_c(const std::string& name) const { return root_ / "C" / name; }
    std::filesystem::path on_a(const std::string& name) const { return root_ / "A" / name; }
    std::filesystem::path root() const { return root_; }

    // Files on C: by their DOS name (looked up ignoring case, as DOS does).
    void write_c(const std::string& name, const std::string& bytes);
    std::string read_c(const std::string& name) const;
    bool exists_c(const std::string& name) const;
    // Maps another drive letter to a fresh folder of its own.
    void map_extra_drive(char letter);

    // The disk's \TORV_ZK with the drive's two driver files.
    void fill_installation_disk();

    // Runs the whole program with these keys on its standard input.
    pc_host::run_result run_installer(const std::string& keys);
    // Runs one installation step on its own, with the shared values set as
    // they are after Y: start_drive C:, the drive-letter reserve of 4.
    pc_host::run_result run_step(void (*step)());
    // The same with A: current, so that selecting start_drive (C:) on the
    // way out shows.
    pc_host::run_result run_step_from_a(void (*step)());
    // The step stopped with exit code 1 after printing exactly the message,
    // with C: current again and no file left open.
    void expect_stopped(const pc_host::run_result& result, const std::string& message);
    // Runs the step on a startup file of these bytes with the disk full
    // after 0, 1, 2 ... writes, until the step completes. Every stop before
    // that must print the message and leave the startup file as it was.
    // Returns the number of stops.
    int fail_each_write(const std::string& name, const std::string& bytes, void (*step)(),
                        const std::string& message);
    // The same with DOS refusing the 1st, 2nd ... read of the file.
    int fail_each_read(const std::string& name, const std::string& bytes, void (*step)(),
                       const std::string& message);

    std::string output() const { return pc_host::redirected_output(); }

  private:
    int fail_each(void (*fail_after)(int), const std::string& what, const std::string& name,
                  const std::string& bytes, void (*step)(), const std::string& message);

    std::filesystem::path root_;
};

// The machine with the installation disk filled and the template's DOS 6
// CONFIG.SYS and AUTOEXEC.BAT on C:.
class template_machine : public installer_machine {
  protected:
    void SetUp() override;
};

}  // namespace zkinst_test
