# Written by bench/summarize.py; run from this folder: gnuplot bench.gp
set terminal pngcairo size 960,420 font ',9'
set output 'bench.png'
set multiplot layout 1,2
set logscale x
set xlabel 'agents'
set grid
set key below
set yrange [0:*]
set xtics (1000, 10000)
set xrange [625.0:16000.0]
set title 'time per agent (ms)'
plot 'bench-embedded.dat' using 1:2 with linespoints lw 2 lc rgb '#1f77b4' pt 7 title 'embedded: generation', '' using 1:3 with linespoints lw 1 dt 2 lc rgb '#1f77b4' pt 6 title 'embedded: write limit', 'bench-server.dat' using 1:2 with linespoints lw 2 lc rgb '#d62728' pt 7 title 'server: generation', '' using 1:3 with linespoints lw 1 dt 2 lc rgb '#d62728' pt 6 title 'server: write limit'
set title 'generation time / write-limit time'
plot 'bench-embedded.dat' using 1:4 with linespoints lw 2 lc rgb '#1f77b4' pt 7 title 'embedded', 'bench-server.dat' using 1:4 with linespoints lw 2 lc rgb '#d62728' pt 7 title 'server', 3.0 with lines lw 2 dt 2 lc rgb '#1f77b4' title 'embedded target (3.0)', 4.0 with lines lw 2 dt 2 lc rgb '#d62728' title 'server target (4.0)'
unset multiplot
