#!/usr/bin/env bash
# Failure check: every line that reports a failure is printed through Core::fail (or its limit
# forms), which counts it and stops the statement under `option strict`; a message printed any
# other way would be forgotten by strict. Usage: failures.sh [src-dir]. Lists each stray
# message with its file and line and exits 1 if there is one.
#
# The rule: a string literal under src/ whose text (after any leading line ends) starts like a
# failure may stand only inside the parentheses of a call of fail, failLimit, fatalLimit or
# failureText (the innermost call around it; failureText makes the text of a failure that is
# printed through fail later). A literal starts like a failure when it begins with
#   - "***" or "*** " followed by anything but a notice: Warning, Assuming, Please, Hint,
#     Vexa increasing, Interrupted, Stopped, End-of-file, Interactive Vexa, Double open (a note
#     that an earlier file was left open; the open itself goes on), No help entry (the answer
#     to a help question about a word that has none);
#   - "###ERROR" or "###Error" (other "###" texts are internal names such as "### EOF ###");
#   - "Sorry", "Error", "ERROR" or "Syntax error" (the older messages without stars).
# Comments are not looked at.
set -u
src=${1:-$(dirname "$0")/../../src}
cd "$src" 2> /dev/null || { echo "failure check: no source folder $src" >&2; exit 2; }

files=$(find . \( -name '*.cpp' -o -name '*.h' \) -not -path './formats/page/*' | sort)
# shellcheck disable=SC2086
perl -e '
use strict;
use warnings;
my @callers = qw(fail failLimit fatalLimit failureText);
my %allowed = map { $_ => 1 } @callers;
my $notice = qr/(?:Warning|Assuming|Please|Hint|Vexa increasing|Interrupted|Stopped|End-of-file|Interactive Vexa|Double open|No help entry)/;
my ($faults, $literals) = (0, 0);

sub failureLike {
    my ($t) = @_;
    $t =~ s/^(?:\\n)+//;
    return $2 ne "" && $2 !~ /^$notice/ if $t =~ /^\*\*\*( ?)(.*)/s;
    return 1 if $t =~ /^###(?:ERROR|Error)/;
    return 1 if $t =~ /^(?:Sorry|Error|ERROR|Syntax error)/;
    return 0;
}

for my $file (@ARGV) {
    open(my $fh, "<", $file) or die "$file: $!";
    local $/;
    my $s = <$fh>;
    close $fh;
    my $line = 1;
    my @parens;     # the name called by each open parenthesis, innermost last ("" for none)
    my $last = "";  # the identifier just before, if nothing else came between
    my $n = length $s;
    for (my $i = 0; $i < $n;) {
        my $c = substr($s, $i, 1);
        if ($c eq "\n") { $line++; $i++; next; }
        if (substr($s, $i, 2) eq "//") {
            my $e = index($s, "\n", $i);
            $i = $e < 0 ? $n : $e;
            next;
        }
        if (substr($s, $i, 2) eq "/*") {
            my $e = index($s, "*/", $i + 2);
            $e = $e < 0 ? $n : $e + 2;
            $line += () = substr($s, $i, $e - $i) =~ /\n/g;
            $i = $e;
            next;
        }
        if ($c eq "#" && substr($s, rindex($s, "\n", $i) + 1, $i - rindex($s, "\n", $i) - 1) =~ /^[ \t]*$/) {
            my $e = index($s, "\n", $i);
            $i = $e < 0 ? $n : $e;
            next;
        }
        if (substr($s, $i) =~ /\A(?:u8|u|U|L)?R"([^(\s\\]{0,16})\(/ && ($i == 0 || substr($s, $i - 1, 1) !~ /\w/)) {
            my $close = ")$1\"";
            my $start = $i + length($&);
            my $e = index($s, $close, $start);
            $e = $e < 0 ? $n : $e;
            my $text = substr($s, $start, $e - $start);
            check($file, $line, $text, \@parens);
            $line += () = $text =~ /\n/g;
            $i = $e + length $close;
            $last = "";
            next;
        }
        if ($c eq "\"" || $c eq "\x27") {
            my $j = $i + 1;
            while ($j < $n) {
                my $d = substr($s, $j, 1);
                if ($d eq "\\") { $j += 2; next; }
                last if $d eq $c || $d eq "\n";
                $j++;
            }
            check($file, $line, substr($s, $i + 1, $j - $i - 1), \@parens) if $c eq "\"";
            $i = $j + 1;
            $last = "";
            next;
        }
        if ($c =~ /[A-Za-z_]/) {
            substr($s, $i) =~ /\A(\w+)/;
            $last = $1;
            $i += length $1;
            next;
        }
        if ($c eq "(") { push @parens, $last; $last = ""; $i++; next; }
        if ($c eq ")") { pop @parens; $last = ""; $i++; next; }
        $last = "" unless $c =~ /\s/;
        $i++;
    }
}

sub check {
    my ($file, $line, $text, $parens) = @_;
    $literals++;
    return unless failureLike($text);
    my $caller = @$parens ? $parens->[-1] : "";
    return if $allowed{$caller};
    (my $shown = $text) =~ s/^(.{60}).+/$1.../;
    $file =~ s{^\./}{};
    print "src/$file:$line: \"$shown\" is printed outside fail()\n";
    $faults++;
}

if ($faults) {
    print "failure check: $faults failure message(s) bypass the one error path. Print a failure with",
          " vx.fail(parts...) (failLimit for a limit, with its hint; fatalLimit where the run ends), which",
          " counts it and stops the statement under option strict.\n";
    exit 1;
}
print "failure check: $literals string literals under src/, every failure message through fail()\n";
' $files
