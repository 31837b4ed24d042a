#pragma once

// Optical drives and their volumes. On Linux a mount point stands for the
// drive letter.

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct OpticalVolume {
    std::string device;      // e.g. "/dev/sr0"
    std::string mountPoint;  // empty when no disc is mounted
};

// The optical drives (/sys/block/sr*) with the mount point of their disc,
// and any mounted iso9660 or udf volume, from /proc/self/mountinfo.
std::vector<OpticalVolume> OpticalVolumes();

// True when the path is the mount point of a CD/DVD file system.
bool IsOpticalMountPoint(const std::string& mountPoint);

// The label of the volume mounted at the mount point, or empty text when
// there is none, no disc, or the path is not a volume.
std::string VolumeLabel(const std::string& mountPoint);

// The volumes a user starts from when browsing the disk, besides "/" and the
// home folder: every mounted CD/DVD volume and every volume mounted below
// /media, /run/media or /mnt, each mount point once, in mount order.
std::vector<std::string> UserVolumes();

// Testing seams: the files read in place of /proc/self/mountinfo, /sys/block
// and /dev/disk/by-label. Empty paths restore the real ones.
void SetVolumeSystemRoots(const std::filesystem::path& mountInfo,
                          const std::filesystem::path& sysBlock,
                          const std::filesystem::path& byLabel);

}  // namespace platform
