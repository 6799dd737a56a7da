#!/usr/bin/perl
# Puts the members of a Debian package (an ar archive) cpack made as dpkg-deb writes them:
# every member with mode 0644 (cpack takes the modes from the packager's umask, so two packagers
# with different umasks would make different bytes of one package), and the control archive
# compressed with xz as control.tar.xz, as in every package of the distribution (cpack writes it
# with gzip whatever the data's compression). The members' order, owners and times stay.
use strict;
use warnings;
use File::Temp qw(tempfile);
use IO::Uncompress::Gunzip qw(gunzip $GunzipError);

sub xz {    # bytes -> the same bytes compressed by xz in one thread, so the same every time
    my ($plain) = @_;
    my ($out, $path) = tempfile(UNLINK => 1);
    binmode $out;
    print {$out} $plain or die "$path: $!\n";
    close($out) or die "$path: $!\n";
    open(my $xz, '-|', 'xz', '-T1', '-c', '--', $path) or die "cannot run xz: $!\n";
    binmode $xz;
    local $/;
    my $packed = <$xz>;
    close($xz) or die "xz failed on the control archive\n";
    return $packed;
}

for my $path (@ARGV) {
    open(my $file, '<:raw', $path) or die "cannot open $path: $!\n";
    local $/;
    my $bytes = <$file>;
    close($file);
    die "$path is no ar archive\n" unless substr($bytes, 0, 8) eq "!<arch>\n";
    my $result = "!<arch>\n";
    my $at = 8;
    while ($at + 60 <= length $bytes) {
        my $header = substr($bytes, $at, 60);
        die "$path: damaged member header at $at\n" unless substr($header, 58, 2) eq "`\n";
        my $size = substr($header, 48, 10) + 0;
        my $data = substr($bytes, $at + 60, $size);
        $at += 60 + $size + ($size % 2);
        my $name = substr($header, 0, 16);
        if ($name =~ m{^control\.tar\.gz/? *$}) {
            my $plain;
            gunzip(\$data => \$plain) or die "$path: control.tar.gz: $GunzipError\n";
            $data = xz($plain);
            substr($header, 0, 16) = sprintf('%-16s', 'control.tar.xz');
            substr($header, 48, 10) = sprintf('%-10d', length $data);
        }
        substr($header, 40, 8) = sprintf('%-8s', '100644');
        $result .= $header . $data;
        $result .= "\n" if length($data) % 2;
    }
    open($file, '>:raw', $path) or die "cannot write $path: $!\n";
    print {$file} $result or die "$path: $!\n";
    close($file) or die "$path: $!\n";
}
