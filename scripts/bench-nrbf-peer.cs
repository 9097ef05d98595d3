// Times the peer's BinaryFormatter on one save file: deserialising it, and serialising the
// graph it read. After a warm-up of the same length, prints one "read_us <mean>" and one
// "write_us <mean>" line (microseconds per operation) for each of REPEATS timed periods of
// SECONDS each; reads and writes take turns, so a change in the machine's load falls on both.
//   mcs -out:bench-nrbf-peer.exe bench-nrbf-peer.cs && mono bench-nrbf-peer.exe FILE [SECONDS [REPEATS]]
using System;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

static class BenchPeer
{
    static double Time(Action op, double seconds)
    {
        var watch = Stopwatch.StartNew();
        long runs = 0;
        while (watch.Elapsed.TotalSeconds < seconds) { op(); runs++; }
        return watch.Elapsed.TotalMilliseconds * 1000.0 / runs;
    }

    static int Main(string[] args)
    {
        if (args.Length < 1) { Console.Error.WriteLine("usage: bench-nrbf-peer.exe FILE [SECONDS [REPEATS]]"); return 2; }
        byte[] bytes = File.ReadAllBytes(args[0]);
        double seconds = args.Length > 1 ? double.Parse(args[1], CultureInfo.InvariantCulture) : 2.0;
        int repeats = args.Length > 2 ? int.Parse(args[2], CultureInfo.InvariantCulture) : 1;
        object root = new BinaryFormatter().Deserialize(new MemoryStream(bytes));
        Action read = () => new BinaryFormatter().Deserialize(new MemoryStream(bytes));
        Action write = () => new BinaryFormatter().Serialize(new MemoryStream(bytes.Length), root);
        Time(read, seconds);  // warm up the JIT and let the heap grow to its working size
        Time(write, seconds);
        for (int i = 0; i < repeats; i++)
        {
            Console.WriteLine(string.Format(CultureInfo.InvariantCulture, "read_us {0:F1}", Time(read, seconds)));
            Console.WriteLine(string.Format(CultureInfo.InvariantCulture, "write_us {0:F1}", Time(write, seconds)));
        }
        return 0;
    }
}
