#ifndef LANGUAGE_SYSTEM_USABLEPROCESSORS_H
#define LANGUAGE_SYSTEM_USABLEPROCESSORS_H

#include <string_view>

// The processors that this thread may run on: those of its affinity mask
// (taskset, a build farm's worker), fewer where a control group's CPU quota
// allows fewer (a container's --cpus); at least one. Threads beyond these
// only take turns on them.
unsigned usableProcessors();
// The processors that a quota allows, rounded up; 0 where it sets no limit.
// `cpuMax` is a control group's cpu.max ("QUOTA PERIOD", or "max PERIOD").
unsigned processorsOfCpuMax(std::string_view cpuMax);
// The same from the first version's cpu.cfs_quota_us and cpu.cfs_period_us.
unsigned processorsOfQuota(long long quota, long long period);

#endif
