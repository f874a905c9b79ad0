/* Runs one benchmarked command and prints "cpu wall peak_kb" for that process alone: its own
 * user + system seconds and peak resident set from wait4, to the microsecond, and the wall
 * seconds from spawn to exit. Starting a measuring program (time(1), say) costs some 10 ms of
 * CPU on this kind of virtual machine, which would be added to every figure and flatten the
 * ratios of short runs; here nothing but the command itself is counted.
 * Usage: runone CMD [ARG...]   (stdout goes to /dev/null, stderr passes through; exits 1 when
 * CMD cannot be run or fails, after saying so on stderr). */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

static double seconds(struct timeval t) { return (double)t.tv_sec + (double)t.tv_usec / 1e6; }

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: runone CMD [ARG...]\n");
        return 1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    struct timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    pid_t pid;
    if (posix_spawnp(&pid, argv[1], &actions, NULL, argv + 1, environ) != 0) {
        fprintf(stderr, "runone: cannot run %s\n", argv[1]);
        return 1;
    }
    int status;
    struct rusage ru;
    if (wait4(pid, &status, 0, &ru) < 0) {
        perror("runone: wait4");
        return 1;
    }
    clock_gettime(CLOCK_MONOTONIC, &t1);
    double wall = (double)(t1.tv_sec - t0.tv_sec) + (double)(t1.tv_nsec - t0.tv_nsec) / 1e9;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "runone: %s failed\n", argv[1]);
        return 1;
    }
    printf("%.4f %.4f %ld\n", seconds(ru.ru_utime) + seconds(ru.ru_stime), wall, ru.ru_maxrss);
    return 0;
}
