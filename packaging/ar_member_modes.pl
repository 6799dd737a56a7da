#!/usr/bin/perl
# Gives every member of a Debian package (an ar archive) the mode 0644, as dpkg-deb writes them:
# cpack takes the members' modes from the packager's umask, so two packagers with different
# umasks would make different bytes of the same package. Nothing else in the file changes.
use strict;
use warnings;

for my $path (@ARGV) {
    open(my $file, '+<:raw', $path) or die "cannot open $path: $!\n";
    local $/;
    my $bytes = <$file>;
    die "$path is no ar archive\n" unless substr($bytes, 0, 8) eq "!<arch>\n";
    my $at = 8;
    while ($at + 60 <= length $bytes) {
        die "$path: damaged member header at $at\n" unless substr($bytes, $at + 58, 2) eq "`\n";
        substr($bytes, $at + 40, 8) = sprintf('%-8s', '100644');
        my $size = substr($bytes, $at + 48, 10) + 0;
        $at += 60 + $size + ($size % 2);
    }
    seek($file, 0, 0) or die "$path: $!\n";
    print {$file} $bytes or die "$path: $!\n";
    close($file) or die "$path: $!\n";
}
