# Written by bench/summarize.py; run from this folder: gnuplot bench.gp
set terminal pngcairo size 960,420 font ',9'
set output 'bench.png'
set multiplot layout 1,2
set logscale x
set xlabel 'agents'
set grid
set key below
set yrange [0:*]
set xtics (1000, 10000, 50000)
set xrange [625.0:80000.0]
set title 'time per agent (ms)'
plot 'bench-embedded.dat' using 1:2 with linespoints lw 2 lc rgb '#1f77b4' pt 7 title 'embedded: generation', '' using 1:3 with linespoints lw 1 dt 2 lc rgb '#1f77b4' pt 6 title 'embedded: write limit', 'bench-server.dat' using 1:2 with linespoints lw 2 lc rgb '#d62728' pt 7 title 'server: generation', '' using 1:3 with linespoints lw 1 dt 2 lc rgb '#d62728' pt 6 title 'server: write limit', 'bench-lan.dat' using 1:2 with linespoints lw 2 lc rgb '#2ca02c' pt 7 title 'lan: generation', '' using 1:3 with linespoints lw 1 dt 2 lc rgb '#2ca02c' pt 6 title 'lan: write limit', 'bench-vpn.dat' using 1:2 with linespoints lw 2 lc rgb '#9467bd' pt 7 title 'vpn: generation', '' using 1:3 with linespoints lw 1 dt 2 lc rgb '#9467bd' pt 6 title 'vpn: write limit', 'bench-embedded-before.dat' using 1:2 with linespoints lw 1 dt 3 lc rgb '#1f77b4' pt 4 title 'embedded: generation before', 'bench-server-before.dat' using 1:2 with linespoints lw 1 dt 3 lc rgb '#d62728' pt 4 title 'server: generation before'
set title 'generation time / write-limit time'
plot 'bench-embedded.dat' using 1:4 with linespoints lw 2 lc rgb '#1f77b4' pt 7 title 'embedded', 'bench-server.dat' using 1:4 with linespoints lw 2 lc rgb '#d62728' pt 7 title 'server', 'bench-lan.dat' using 1:4 with linespoints lw 2 lc rgb '#2ca02c' pt 7 title 'lan', 'bench-vpn.dat' using 1:4 with linespoints lw 2 lc rgb '#9467bd' pt 7 title 'vpn', 'bench-embedded.dat' using 1:5 with points pt 9 ps 1.5 lc rgb '#1f77b4' title 'embedded: floor', 1.5 with lines lw 2 dt 2 lc rgb '#1f77b4' title 'embedded target (1.5)', 4.0 with lines lw 2 dt 2 lc rgb '#d62728' title 'server target (4.0)'
unset multiplot
